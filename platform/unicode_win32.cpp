#include <windows.h>

#include <string>

#include "platform/unicode.h"
#include "text/byte_words.h"
#include "text/simple_case.h"
#include "text/utf.h"

namespace fendrel {
namespace {

const wchar_t* Wide(const std::u16string& text) {
  // wchar_t is 16 bits wide on Windows, so the units match. The pointer is borrowed and lasts only
  // while text lives unchanged.
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace

std::string NfcUtf8(std::string_view utf8) {
  if (IsAscii(utf8) || IsNfcInert(utf8)) return std::string(utf8);
  const std::u16string from = Utf8ToUtf16(utf8);
  const int length = static_cast<int>(from.size());
  // The estimate NormalizeString gives is a guess; it says so with ERROR_INSUFFICIENT_BUFFER.
  int capacity = NormalizeString(NormalizationC, Wide(from), length, nullptr, 0);
  for (int attempt = 0; attempt < 4 && capacity > 0; ++attempt) {
    std::u16string out(static_cast<std::size_t>(capacity), u'\0');
    const int made = NormalizeString(NormalizationC, Wide(from), length,
                                     reinterpret_cast<wchar_t*>(out.data()), capacity);
    if (made > 0) {
      out.resize(static_cast<std::size_t>(made));
      return Utf16ToUtf8(out);
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    // A negative result carries a new estimate. From a capacity of 10, -14 leads to 14, while -8
    // would not grow the buffer and leads to 20, so each retry has more room.
    capacity = -made > capacity ? -made : capacity * 2;
  }
  return std::string(utf8);
}

// Eight bytes at a time: each small letter loses its 0x20.
std::uint64_t AsciiCaseKeyWord(std::uint64_t word) {
  return word ^ (words::BytesBetween<'a', 'z'>(word) >> 2);
}

void AssignCaseKey(std::string& out, std::string_view utf8) {
  if (IsAscii(utf8)) return AssignAsciiCaseKey(out, utf8);
  const std::u16string from = Utf8ToUtf16(utf8);
  std::u16string upper(from.size(), u'\0');
  // Simple upper case, one unit for one, as CompareStringOrdinal's case-blind comparison.
  const int made =
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, Wide(from),
                    static_cast<int>(from.size()), reinterpret_cast<wchar_t*>(upper.data()),
                    static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (made <= 0) {
    out.assign(utf8);
    return;
  }
  upper.resize(static_cast<std::size_t>(made));
  out = Utf16ToUtf8(upper);
}

// The system's key is the upper case, not the folding: the folding only tells the text's kind.
bool AssignPlainCaseKey(std::string& out, std::string_view utf8) {
  if (!AssignPlainCaseFold(out, utf8)) return false;
  // Overwrites the folding just made. utf8 is read again here, so it must not be a view into out.
  AssignCaseKey(out, utf8);
  return true;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  const std::u16string wa = Utf8ToUtf16(a);
  const std::u16string wb = Utf8ToUtf16(b);
  // Compares directly, without building keys; TRUE asks for case to be ignored.
  return CompareStringOrdinal(Wide(wa), static_cast<int>(wa.size()), Wide(wb),
                              static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

std::string HostToAscii(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  const std::u16string from = Utf8ToUtf16(utf8);
  wchar_t out[256];
  const int length = IdnToAscii(0, Wide(from), static_cast<int>(from.size()), out, 256);
  if (length <= 0) return {};
  return Utf16ToUtf8(std::u16string(out, out + length));
}

}  // namespace fendrel
