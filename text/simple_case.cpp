#include "text/simple_case.h"

#include <array>
#include <cstdint>

#include "text/utf.h"

namespace fendrel {
namespace {

// Characters of no decomposition that compose with nothing before them. The scripts' combining
// marks are left out, and so are Greek's few singletons (U+0374, U+037E, U+0387).
constexpr bool Inert(char32_t c) {
  return c < 0x300 || c == 0x386 || Between(c, 0x388, 0x38A) || c == 0x38C ||
         Between(c, 0x38E, 0x3A1) || Between(c, 0x3A3, 0x3CE) || Between(c, 0x400, 0x482) ||
         Between(c, 0x48A, 0x4FF) || Between(c, 0x5D0, 0x5EA) || Between(c, 0x621, 0x64A) ||
         Between(c, 0xE01, 0xE30) || Between(c, 0xE32, 0xE33) || Between(c, 0xE3F, 0xE46) ||
         Between(c, 0xE4F, 0xE5B) || Between(c, 0x3000, 0x3029) || Between(c, 0x3030, 0x303F) ||
         Between(c, 0x3041, 0x3096) || Between(c, 0x309D, 0x309F) || Between(c, 0x30A0, 0x30FF) ||
         Between(c, 0x4E00, 0x9FFF) || Between(c, 0xAC00, 0xD7A3) || Between(c, 0xFF01, 0xFF9D);
}

// The folded form of a character that Inert takes, but for the few whose folding is more than
// one character or irregular (0 for those: the full rules decide).
constexpr char32_t Folded(char32_t c) {
  if (c < 0x80) return Between(c, 'A', 'Z') ? c + 0x20 : c;
  if (c == 0xB5) return 0x3BC;  // the micro sign folds to the Greek mu
  if (c == 0xDF) return 0;      // "ss"
  if (Between(c, 0xC0, 0xDE) && c != 0xD7) return c + 0x20;
  if (c < 0x100) return c;
  if (Between(c, 0x100, 0x12F) || Between(c, 0x132, 0x137) || Between(c, 0x14A, 0x177))
    return c % 2 == 0 ? c + 1 : c;
  if (Between(c, 0x139, 0x148) || Between(c, 0x179, 0x17E)) return c % 2 == 1 ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  if (c < 0x180) return 0;  // dotted capital I, dotless i, kra, n preceded by apostrophe, long s
  if (c < 0x250) return 0;  // Latin Extended-B: irregular
  if (c < 0x300) return c;  // IPA and the spacing modifiers have no case
  if (c == 0x386) return 0x3AC;
  if (Between(c, 0x388, 0x38A)) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (Between(c, 0x38E, 0x38F)) return c + 0x3F;
  if (c == 0x390 || c == 0x3B0) return 0;  // three characters each
  if (Between(c, 0x391, 0x3AB)) return c + 0x20;
  if (c == 0x3C2) return 0x3C3;  // final sigma
  if (Between(c, 0x3AC, 0x3CE)) return c;
  if (Between(c, 0x400, 0x40F)) return c + 0x50;
  if (Between(c, 0x410, 0x42F)) return c + 0x20;
  if (Between(c, 0x430, 0x45F)) return c;
  if (Between(c, 0x460, 0x481) || Between(c, 0x48A, 0x4BF) || Between(c, 0x4D0, 0x4FF))
    return c % 2 == 0 ? c + 1 : c;
  if (c == 0x4C0) return 0x4CF;
  if (Between(c, 0x4C1, 0x4CE)) return c % 2 == 1 ? c + 1 : c;
  if (c == 0x4CF) return c;
  if (Between(c, 0xFF21, 0xFF3A)) return c + 0x20;  // full-width Latin capitals
  if (c < 0x500) return 0;
  return c;  // Hebrew, Arabic, Thai, kana, ideographs, Hangul and full-width forms have no case
}

// The characters below U+0800 (ASCII and the two-byte sequences, where the alphabets of the
// code pages lie) are looked up rather than ranged: this runs on every character of every
// name. Folding keeps every character that these rules take at its length in UTF-8.
constexpr std::uint16_t kIrregular = 0x800;  // inert, but folded by the full rules
constexpr std::uint16_t kNotInert = 0x801;
constexpr auto kLowFolded = [] {
  std::array<std::uint16_t, 0x800> folded{};
  for (char32_t c = 0; c < 0x800; ++c) {
    const char32_t to = Inert(c) ? Folded(c) : 0;
    folded[c] = !Inert(c) ? kNotInert : to == 0 ? kIrregular : static_cast<std::uint16_t>(to);
  }
  return folded;
}();
static_assert(
    [] {
      for (char32_t c = 0x80; c < 0x800; ++c)
        if (kLowFolded[c] < 0x80) return false;
      return true;
    }(),
    "a two-byte character folds to a two-byte one");

// The two-byte sequence at text[i], or 0 when there is none there.
char32_t TwoByteAt(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0xC2 || lead > 0xDF || i + 1 >= text.size()) return 0;
  const auto next = static_cast<unsigned char>(text[i + 1]);
  if ((next & 0xC0) != 0x80) return 0;
  return static_cast<char32_t>((lead & 0x1F) << 6 | (next & 0x3F));
}

void PutUtf8(char* to, char32_t c, std::size_t length) {
  if (length == 2) {
    to[0] = static_cast<char>(0xC0 | (c >> 6));
    to[1] = static_cast<char>(0x80 | (c & 0x3F));
    return;
  }
  to[0] = static_cast<char>(0xE0 | (c >> 12));
  to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  to[2] = static_cast<char>(0x80 | (c & 0x3F));
}

// Folds in place of what out held; with plainOnly, a control (C0, DEL or C1) also makes it
// give up.
template <bool plainOnly>
bool AssignFold(std::string& out, std::string_view utf8) {
  out.resize(utf8.size());
  char* to = out.data();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      const std::uint16_t folded = kLowFolded[byte];
      if (plainOnly && (byte < 0x20 || byte == 0x7F)) return false;
      to[i++] = static_cast<char>(byte == 0 ? 0 : folded);
      continue;
    }
    if (const char32_t c = TwoByteAt(utf8, i); c != 0) {
      const std::uint16_t folded = kLowFolded[c];
      if (folded >= kIrregular || (plainOnly && c < 0xA0)) return false;
      PutUtf8(to + i, folded, 2);
      i += 2;
      continue;
    }
    const std::size_t at = i;
    const char32_t c = NextCodePoint(utf8, i);
    // Beyond two bytes the characters taken are three bytes long, and so are their foldings.
    if (c < 0x800 || c > 0xFFFF || i - at != 3 || !Inert(c)) return false;
    const char32_t folded = Folded(c);
    if (folded == 0) return false;
    PutUtf8(to + at, folded, 3);
  }
  return true;
}

}  // namespace

bool IsNfcInert(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    const char32_t c = NextCodePoint(utf8, i);
    if (c < 0x800 ? kLowFolded[c] == kNotInert : !Inert(c)) return false;
  }
  return true;
}

bool AssignSimpleCaseFold(std::string& out, std::string_view utf8) {
  return AssignFold<false>(out, utf8);
}

bool AssignPlainCaseFold(std::string& out, std::string_view utf8) {
  return AssignFold<true>(out, utf8);
}

}  // namespace fendrel
