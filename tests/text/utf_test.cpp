#include "text/utf.h"

#include <gtest/gtest.h>

#include <string>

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

// Every byte value at every place of a 19-byte text, so that both the eight-byte words and the
// bytes after them meet each edge (0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF).
TEST(UtfTest, PrintableAsciiIsEveryByteFromSpaceToTilde) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool printable = byte >= 0x20 && byte <= 0x7E;
    for (std::size_t at = 0; at < 19; ++at) {
      std::string text(19, 'a');
      text[at] = static_cast<char>(byte);
      ASSERT_EQ(IsPrintableAscii(text), printable) << "byte " << byte << " at " << at;
    }
  }
  EXPECT_TRUE(IsPrintableAscii(""));
}

// The inline decoding of ASCII and two-byte sequences gives what the full one gives, for every
// lead byte before every kind of byte and at the end of the text.
TEST(UtfTest, InlineDecodingIsTheFullOne) {
  for (int lead = 0; lead < 256; ++lead) {
    for (const int next : {-1, 0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xE2, 0xFF}) {
      std::string text(1, static_cast<char>(lead));
      if (next >= 0) text += static_cast<char>(next);
      text += "\x80\x80";  // trails enough for three- and four-byte leads
      std::size_t inlineAt = 0;
      std::size_t fullAt = 0;
      const char32_t c = NextCodePoint(text, inlineAt);
      ASSERT_EQ(c, NextLongCodePoint(text, fullAt)) << lead << " " << next;
      ASSERT_EQ(inlineAt, fullAt) << lead << " " << next;
      if (next < 0) {
        const std::string alone(1, static_cast<char>(lead));
        inlineAt = fullAt = 0;
        ASSERT_EQ(NextCodePoint(alone, inlineAt), NextLongCodePoint(alone, fullAt)) << lead;
        ASSERT_EQ(inlineAt, fullAt);
      }
    }
  }
}

}  // namespace
}  // namespace fendrel
