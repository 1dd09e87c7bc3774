#include "text/visible_text.h"

#include <algorithm>

#include "text/utf.h"

namespace fendrel {
namespace {

// Bytes that can be shown as they are: printable ASCII.
bool IsPlain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7F;
}

void AppendCodeName(std::string& out, char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "<U+";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  out += '>';
}

}  // namespace

// Characters that would move, end or reorder what the user sees: C1 controls (NEL among them),
// the line and paragraph separators, and the bidirectional marks, embeddings, overrides and
// isolates ("invoice_<U+202E>fdp.exe" shows as "invoice_exe.pdf").
bool IsHiddenCharacter(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F ||
         c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

namespace {

// The length of the well-formed two- or three-byte sequence at text[i] when it stands for a
// character that shows as it is, 0 otherwise (then the whole rule decides). Checked without
// decoding: C1 controls are C2 80 to C2 9F, U+061C is D8 9C, and every other hidden character
// begins with E2; E0 and ED sequences are well-formed only above and below a bound.
std::size_t ShownSequence(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const auto next = [&](std::size_t k) {
    return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
  };
  const auto continues = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (lead >= 0xC2 && lead <= 0xDF) {
    const unsigned char second = next(1);
    if (!continues(second) || (lead == 0xC2 && second <= 0x9F) || (lead == 0xD8 && second == 0x9C))
      return 0;
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF && lead != 0xE2) {
    const unsigned char second = next(1);
    if (!continues(second) || !continues(next(2))) return 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0)) return 0;
    return 3;
  }
  return 0;
}

}  // namespace

// Names shown as they are: see Decisions in README.md.
void AppendVisible(std::string& out, std::string_view text) {
  if (IsPrintableAscii(text)) {
    out += text;
    return;
  }
  for (std::size_t i = 0; i < text.size();) {
    // A run of what shows as it is, appended at once.
    std::size_t run = i;
    while (run < text.size()) {
      if (IsPlain(text[run])) {
        ++run;
      } else if (const std::size_t length = ShownSequence(text, run)) {
        run += length;
      } else {
        break;
      }
    }
    out.append(text, i, run - i);
    if (run == text.size()) break;
    i = run;
    const char32_t c = NextCodePoint(text, i);  // an ill-formed sequence gives U+FFFD
    if (c < 0x20 || c == 0x7F) {
      // U+2400 + code, or U+2421 for DEL.
      AppendUtf8(out, c == 0x7F ? 0x2421 : 0x2400 + c);
    } else if (IsHiddenCharacter(c)) {
      AppendCodeName(out, c);
    } else if (c == 0xFFFD && text.substr(run, i - run) != "\xEF\xBF\xBD") {
      AppendUtf8(out, c);
    } else {
      out.append(text, run, i - run);  // a well-formed character, as it stands
    }
  }
}

std::string VisibleText(std::string_view text) {
  std::string out;
  AppendVisible(out, text);
  return out;
}

}  // namespace fendrel
