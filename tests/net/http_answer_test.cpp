#include "net/http_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fendrel {
namespace {

TEST(HttpAnswerTest, AContentRangeIsReadOrRefused) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t first, last, total;
  };
  const Case cases[] = {
      {"bytes 0-99/1000", true, 0, 99, 1000},
      {"bytes 900-999/*", true, 900, 999, -1},
      {"bytes */0", true, -1, -1, 0},
      {"bytes 5-4/10", false, -1, -1, -1},                   // last before first
      {"bytes -5-10/20", false, -1, -1, -1},                 // a sign is no digit
      {"bytes 0-1/1234567890123456789", false, -1, -1, -1},  // beyond 18 digits
      {"items 0-1/2", false, -1, -1, -1},
      {"bytes 0-1", false, -1, -1, -1},
      {"", false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TContentRange range = ParseContentRange(c.text);
    EXPECT_EQ(range.ok, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
    EXPECT_EQ(range.total, c.total);
  }
  EXPECT_EQ(BoundaryOf("multipart/byteranges; boundary=00000000001"), "00000000001");
  EXPECT_EQ(BoundaryOf("Multipart/ByteRanges; boundary=\"a b\"; x=y"), "a b");
  EXPECT_EQ(BoundaryOf("application/zip"), "");
}

TEST(HttpAnswerTest, ThePartsOfAMultipartBodyAreTakenByTheirOwnLengths) {
  const std::string part1 =
      "\r\n--B\r\nContent-Type: application/zip\r\nContent-Range: bytes 0-4/100\r\n\r\nab\r\n-";
  const std::string part2 = "\r\n--B\r\ncontent-range:bytes 10-11/100\r\n\r\nxy";
  const std::string end = "\r\n--B--\r\n";
  struct Case {
    const char* name;
    std::string body;
    bool whole;
    int parts;
  };
  const Case cases[] = {
      // The data may hold the delimiter's bytes: its length says where it ends.
      {"two parts", part1 + part2 + end, true, 2},
      {"no close delimiter", part1 + part2, false, 2},
      {"a part past the body", part1 + "\r\n--B\r\nContent-Range: bytes 10-99/100\r\n\r\nxy" + end,
       false, 1},
      {"a part without its range", part1 + "\r\n--B\r\nContent-Type: x\r\n\r\nxy" + end, false, 1},
      {"headers that never end", "\r\n--B\r\nContent-Range: bytes 0-1/2\r\n", false, 0},
      {"no delimiter at all", "just bytes", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    const bool whole =
        ForEachPart(c.body, "B", [&](const TContentRange& range, std::string_view bytes) {
          EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), range.last - range.first + 1);
          seen.emplace_back(bytes);
        });
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(static_cast<int>(seen.size()), c.parts);
    if (!seen.empty()) {
      EXPECT_EQ(seen[0], "ab\r\n-");
    }
  }
}

}  // namespace
}  // namespace fendrel
