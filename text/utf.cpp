/*
 * Converts between UTF-8, UTF-16 and code points, and tests text for being well-formed, ASCII or
 * printable. The decoders take an index by reference and move it past what they read, so each
 * conversion is a loop of decoding one character and appending it in the other encoding. Malformed
 * input doesn't stop a conversion: it turns into U+FFFD.
 */
#include "text/utf.h"

#include <cstdint>
#include <cstring>

#include "text/byte_words.h"

namespace fendrel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6. The value isn't checked, and a
// surrogate would come out as ill-formed UTF-8, so callers must replace it first.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Needs i < text.size(), and moves i by at least one byte, so loops over it end. C3 A9 gives 3 <<
// 6 | 0x29 = 0xE9.
char32_t NextLongCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length;
  char32_t c;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  std::size_t k = i + 1;
  for (int n = 1; n < length; ++n, ++k) {
    if (k >= text.size() || (byte(k) & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence without consuming it: in E2 82 41 the first two
      // bytes give one U+FFFD and the 'A' is read next.
      i = k;
      return kReplacement;
    }
    c = (c << 6) | (byte(k) & 0x3F);
  }
  i = k;
  // Catches what the lead byte can't rule out: overlong forms such as E0 80 80, surrogates such as
  // ED A0 80, and values past U+10FFFF such as F4 90 80 80.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

bool IsWellFormedUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      // ASCII eight bytes at a time: most names are all of it.
      while (i + 8 <= text.size() && !(words::Load(text.data() + i) & words::kHighBits)) i += 8;
      while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
      continue;
    }
    const std::size_t start = i;
    // U+FFFD may also be a real character of the text, so only the bytes consumed tell it from an
    // error.
    if (NextCodePoint(text, i) == kReplacement && text.substr(start, i - start) != "\xEF\xBF\xBD")
      return false;
  }
  return true;
}

// Well-formed text comes back unchanged. The result can outgrow the reserve, as a single stray
// byte becomes three.
std::string RepairedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) AppendUtf8(out, NextCodePoint(text, i));
  return out;
}

std::size_t Utf16Length(std::string_view wellFormedUtf8) {
  std::size_t units = 0;
  for (const char c : wellFormedUtf8) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0) != 0x80;  // one per sequence...
    units += byte >= 0xF0;           // ...and a second for a four-byte one
  }
  return units;
}

// The offset at must be the start of a sequence. Units that end inside a surrogate pair round up:
// one unit into a four-byte character moves past all four bytes.
std::size_t Utf8OffsetAfterUnits(std::string_view wellFormedUtf8, std::size_t at,
                                 std::size_t units) {
  const std::size_t size = wellFormedUtf8.size();
  for (std::size_t passed = 0; passed < units && at < size;) {
    const auto lead = static_cast<unsigned char>(wellFormedUtf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    passed += lead >= 0xF0 ? 2 : 1;
    at = std::min(size, at + length);
  }
  return at;
}

namespace {

bool IsHighSurrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}
// D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
char32_t Pair(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace

// Needs i < text.size(). A lone surrogate is returned as it is, so callers have to deal with it.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
  const char32_t u = text[i++];
  if (IsHighSurrogate(u) && i < text.size() && IsLowSurrogate(text[i])) return Pair(u, text[i++]);
  return u;
}

// Needs i > 0; i ends on the first unit of the character returned, so repeated calls walk back to
// 0.
char32_t PreviousCodePoint(std::u16string_view text, std::size_t& i) {
  const char32_t u = text[--i];
  if (IsLowSurrogate(u) && i > 0 && IsHighSurrogate(text[i - 1])) return Pair(text[--i], u);
  return u;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough without regrowth: no sequence yields more UTF-16 units than it has bytes.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, i);
    if (c >= 0x10000) {
      // Pair undone: U+1F600 less 0x10000 is 0xF600, whose top bits 0x3D give D83D and low ten
      // bits 0x200 give DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size();) {
    char32_t c = NextCodePoint(utf16, i);
    if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;  // a lone surrogate
    AppendUtf8(out, c);
  }
  return out;
}

bool IsPrintableAscii(std::string_view text) {
  std::size_t i = 0;
  // The word test may flag extra bytes, but only above one that really fails, so comparing the
  // whole word with zero is exact.
  for (; i + 8 <= text.size(); i += 8)
    if (words::NotPrintableAscii(words::Load(text.data() + i)) != 0) return false;
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte >= 0x7F) return false;
  }
  return true;
}

// Controls pass here, unlike in IsPrintableAscii; empty text passes both.
bool IsAscii(std::string_view text) {
  // Eight bytes at a time: names are tested by the million.
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8)
    if (words::Load(text.data() + i) & words::kHighBits) return false;
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

}  // namespace fendrel
