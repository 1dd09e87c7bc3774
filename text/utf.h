// Conversions between UTF-8 and UTF-16. Ill-formed input becomes U+FFFD, so nothing is lost
// silently beyond the broken sequence itself.
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// Whether a code point lies from low to high, both included.
constexpr bool Between(char32_t c, char32_t low, char32_t high) {
  return c >= low && c <= high;
}

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// NextCodePoint beyond ASCII and the well-formed two-byte sequences.
char32_t NextLongCodePoint(std::string_view text, std::size_t& i);
// Decodes the code point at text[i] and moves i past it; an ill-formed sequence gives U+FFFD.
// The alphabets that legacy code pages hold are two bytes each, and every name's every
// character comes this way: those are decoded here, inline.
inline char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  if (lead < 0xC2) {  // a continuation byte, or the lead of an overlong form: never a lead
    ++i;
    return 0xFFFD;
  }
  if (lead <= 0xDF && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if ((next & 0xC0) == 0x80) {
      i += 2;
      return static_cast<char32_t>((lead & 0x1F) << 6 | (next & 0x3F));
    }
  }
  return NextLongCodePoint(text, i);
}
// Whether every byte is ASCII (below 0x80).
bool IsAscii(std::string_view text);
// Every byte from 0x20 to 0x7E: text that shows as it is and holds no control.
bool IsPrintableAscii(std::string_view text);
// Whether the bytes decode with no ill-formed sequence.
bool IsWellFormedUtf8(std::string_view text);
// The same text with every ill-formed sequence made U+FFFD.
std::string RepairedUtf8(std::string_view text);
// The UTF-16 code units that well-formed UTF-8 takes.
std::size_t Utf16Length(std::string_view wellFormedUtf8);
// Where well-formed UTF-8 reaches units UTF-16 code units past byte at: after the code point
// that would go past them (a surrogate pair is not split), at the end of the text at most.
std::size_t Utf8OffsetAfterUnits(std::string_view wellFormedUtf8, std::size_t at,
                                 std::size_t units);

// The code point at text[i], a surrogate pair as one, and moves i past it; a lone surrogate
// stands for itself.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i);
// The code point that ends just before text[i], and moves i back to its start.
char32_t PreviousCodePoint(std::u16string_view text, std::size_t& i);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace fendrel
