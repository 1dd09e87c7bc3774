#include "platform/long_path.h"

#include <gtest/gtest.h>

namespace fendrel {
namespace {

TEST(LongPathNameTest, PrefixesOnlyNamesOverTheLegacyLimit) {
  const std::string local = "C:\\" + std::string(257, 'a');  // 260 bytes
  const std::string unc = "\\\\server\\share\\" + std::string(250, 'b');
  // One byte over the limit and without a drive: the prefix is expected directly before it, with
  // no folder put in between.
  const std::string relative(261, 'r');
  // Lengths are in bytes: 130 two-byte characters are 260 bytes.
  std::string utf8At260;
  for (int i = 0; i < 130; ++i) utf8At260 += "\xC3\xA9";
  struct Case {
    std::string name, expected;
  };
  const Case cases[] = {
      {"", ""},
      {local, local},
      {utf8At260, utf8At260},
      {utf8At260 + "x", "\\\\?\\" + utf8At260 + "x"},
      {local + "x", "\\\\?\\" + local + "x"},
      {"\\\\?\\" + local, "\\\\?\\" + local},
      {"\\\\.\\" + local, "\\\\.\\" + local},
      {unc, "\\\\?\\UNC\\" + unc.substr(2)},
      {relative, "\\\\?\\" + relative},
      {"C:/" + relative, "\\\\?\\C:/" + relative},
  };
  for (const Case& c : cases) EXPECT_EQ(LongPathName(c.name), c.expected) << c.name.size();
}

}  // namespace
}  // namespace fendrel
