// The listing made on a second core gives the sink what the plain listing gives it, in order,
// and fails, stops and hands over its bytes as the plain one would.
#include "shell/listing_alongside.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_file.h"

namespace fendrel {
namespace {

using namespace fendrel::test;

// Keeps the lines it is handed in place as views, as the window does, and the bytes with them.
class TKeptLines : public TListingLines {
 public:
  void NamesReadIn(const TNamesRead& names) override {
    calls.push_back("names " + std::to_string(names.codePage) + (names.legacy ? " legacy" : ""));
  }
  void Expecting(int entries) override { calls.push_back("expecting " + std::to_string(entries)); }
  bool TakeLineInPlace(std::string_view line) override {
    kept.emplace_back(lines.size(), line);
    return Line(line);
  }
  void AdoptBytes(TBlockArena& bytes) override { bytes_.Adopt(bytes); }

  std::vector<std::string> calls;
  std::vector<std::string> lines;
  std::vector<std::pair<std::size_t, std::string_view>> kept;  // the line's number, its view
  int stopAfter = -1;

 protected:
  bool Line(std::string_view line) override {
    lines.emplace_back(line);
    return static_cast<int>(lines.size()) != stopAfter;
  }

 private:
  TBlockArena bytes_;
};

std::vector<std::string> Expected(const std::string& path, TKeptLines& plain) {
  ListArchive(TArchivePath(path), plain);
  return plain.lines;
}

TEST(ListingAlongsideTest, TheSameLinesCallsAndFailures) {
  TempDir dir;
  // Long names, so that the lines fill many chunks, of both kinds.
  std::vector<CentralHeaderFields> many;
  for (int i = 0; i < 3000; ++i) many.push_back(Named(std::string(200, 'a') + std::to_string(i)));
  const std::vector<std::pair<std::string, Bytes>> archives = {
      {"empty.zip", SimpleArchive({})},
      {"few.zip", SimpleArchive({Named("a\\b"), Named("caf\xC3\xA9"), Named("c\n")})},
      {"many.zip", SimpleArchive(many)},
      // Each of these lines fills a chunk by itself: one of each kind.
      {"long-names.zip", SimpleArchive({Named(std::string(65000, '\x01')),
                                        Named(std::string(65000, '\x02')), Named("after")})},
  };
  for (const auto& [name, bytes] : archives) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(name, bytes);
    TKeptLines plain, alongside;
    const std::vector<std::string> expected = Expected(path, plain);
    EXPECT_TRUE(ListArchiveAlongside(TArchivePath(path), alongside));
    EXPECT_EQ(alongside.lines, expected);
    EXPECT_EQ(alongside.calls, plain.calls);
    // The lines kept in place still hold their text: their bytes were handed over.
    for (const auto& [line, view] : alongside.kept) EXPECT_EQ(view, expected[line]) << line;
  }
  const std::string broken = dir.Write("broken.zip", SimpleArchive({Named("a")}).substr(0, 30));
  TKeptLines failed;
  try {
    ListArchiveAlongside(TArchivePath(broken), failed);
    FAIL() << "listed a broken archive";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Corrupt ZIP file " + broken + ".");
  }
  EXPECT_TRUE(failed.calls.empty());
  EXPECT_TRUE(failed.lines.empty());
}

TEST(ListingAlongsideTest, TheSinkEndsTheListing) {
  TempDir dir;
  std::vector<CentralHeaderFields> many;
  for (int i = 0; i < 5000; ++i) many.push_back(Named("entry" + std::to_string(i)));
  const std::string path = dir.Write("many.zip", SimpleArchive(many));
  for (const int stopAfter : {1, 2500, 5000}) {
    TKeptLines sink;
    sink.stopAfter = stopAfter;
    EXPECT_FALSE(ListArchiveAlongside(TArchivePath(path), sink));
    ASSERT_EQ(static_cast<int>(sink.lines.size()), stopAfter);
    EXPECT_EQ(sink.lines.back(), path + "\\entry" + std::to_string(stopAfter - 1));
  }
}

}  // namespace
}  // namespace fendrel
