#include "platform/memory_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace fendrel {
namespace {

TEST(MemoryStreamTest, ReadsAndSeeksAsAFileDoes) {
  const std::array<std::uint8_t, 5> bytes{'a', 'b', 'c', 'd', 'e'};
  TMemoryStream stream(bytes);
  char got[8] = {};
  EXPECT_EQ(stream.Size(), 5);
  EXPECT_EQ(stream.Seek(3, TSeekOrigin::soBeginning), 3);
  EXPECT_EQ(stream.Read(got, sizeof got), 2u);  // up to the end, no further
  EXPECT_EQ(std::string(got, 2), "de");
  EXPECT_EQ(stream.Read(got, 1), 0u);
  // Past the end may be sought (a read there finds nothing); before the start may not.
  EXPECT_EQ(stream.Seek(100, TSeekOrigin::soBeginning), 100);
  EXPECT_EQ(stream.Read(got, 1), 0u);
  EXPECT_EQ(stream.Seek(-101, TSeekOrigin::soCurrent), -1);
  EXPECT_EQ(stream.Seek(std::numeric_limits<std::int64_t>::max(), TSeekOrigin::soCurrent), -1);
  EXPECT_EQ(stream.Position(), 100);
  EXPECT_EQ(stream.Seek(-99, TSeekOrigin::soCurrent), 1);
  stream.ReadBuffer(got, 2);
  EXPECT_EQ(std::string(got, 2), "bc");
}

}  // namespace
}  // namespace fendrel
