#include "platform/utf.h"

#include <gtest/gtest.h>

namespace fendrel {
namespace {

TEST(UtfTest, WellFormedUtf8) {
  struct Case {
    const char* bytes;
    bool wellFormed;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},  // two, three and four bytes
      {"\xEF\xBF\xBD", true},                            // U+FFFD written out is no fault
      {"\xC3", false},                                   // cut short
      {"a\x80", false},                                  // continuation without a lead
      {"\xC0\xAF", false},                               // overlong
      {"\xED\xA0\x80", false},                           // a surrogate
      {"\xF4\x90\x80\x80", false},                       // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(IsWellFormedUtf8(c.bytes), c.wellFormed) << c.bytes;
}

}  // namespace
}  // namespace fendrel
