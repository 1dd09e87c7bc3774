/*
 * Pins how Format fills placeholders from its argument list, comparing whole results.
 */
#include "text/format.h"

#include <gtest/gtest.h>

namespace fendrel {
namespace {

TEST(FormatTest, FillsPlaceholders) {
  const std::uint64_t big = 9223372036854775808ull;
  // The argument's own "%d%s" comes out unchanged: inserted text isn't scanned for placeholders.
  EXPECT_EQ(Format("Corrupt ZIP file %s.", {"C:\\a %d%s.zip"}), "Corrupt ZIP file C:\\a %d%s.zip.");
  EXPECT_EQ(Format("%d is larger than %d.", {big, std::uint64_t{9223372036854775807ull}}),
            "9223372036854775808 is larger than 9223372036854775807.");
  EXPECT_EQ(Format("%d", {std::uint64_t{18446744073709551615ull}}), "18446744073709551615");
  // The precision is a minimum: 7 is padded to 007, while 1234 keeps its four digits.
  EXPECT_EQ(Format("error : %3.3d", {7}), "error : 007");
  EXPECT_EQ(Format("error : %3.3d", {1234}), "error : 1234");
  EXPECT_EQ(Format("100%% %s", {"sure"}), "100% sure");
  EXPECT_EQ(Format("bytes \"%s\"", {std::string("a\0b", 3)}), std::string("bytes \"a\0b\"", 11));
  EXPECT_EQ(Format("missing %s", {}), "missing %s");
}

}  // namespace
}  // namespace fendrel
