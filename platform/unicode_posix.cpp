/*
 * Normalises names, builds their case keys and turns host names into ASCII with ICU. NfcUtf8 and
 * AssignCaseKey first try to settle the text in UTF-8; what remains goes through ToUtf16,
 * Transformed and ToUtf8, since the ICU calls used there work on UTF-16. EqualIgnoringCase
 * compares two such keys, and HostToAscii hands ICU the UTF-8 directly.
 */
#include <unicode/uidna.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <string>
#include <vector>

#include "platform/unicode.h"
#include "text/byte_words.h"
#include "text/simple_case.h"
#include "text/utf.h"

namespace fendrel {
namespace {

std::u16string ToUtf16(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // Called without a buffer, ICU only measures: it sets length and reports an overflow. The status
  // must be reset afterwards, as ICU calls do nothing when handed a failure.
  u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), length, &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  // Ill-formed UTF-8 is an error to ICU and gives empty text.
  if (U_FAILURE(status)) return {};
  return out;
}

std::string ToUtf8(const std::u16string& utf16) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  const auto* text = reinterpret_cast<const UChar*>(utf16.data());
  u_strToUTF8(nullptr, 0, &length, text, static_cast<int32_t>(utf16.size()), &status);
  std::string out(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), length, &length, text, static_cast<int32_t>(utf16.size()), &status);
  return out;
}

// ICU's calls that write into a buffer, retried once with the length they asked for.
template <typename Call>
std::u16string Transformed(const std::u16string& from, Call call) {
  // Ten units get room for 26; if ICU asks for 30, the second attempt has exactly 30. A result
  // that just fills the buffer brings only a warning about the missing terminator, which U_FAILURE
  // lets pass.
  std::u16string out(from.size() + 16, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        call(reinterpret_cast<const UChar*>(from.data()), static_cast<int32_t>(from.size()),
             reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), u'\0');
      continue;
    }
    if (U_FAILURE(status)) return from;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return from;
}

}  // namespace

std::string NfcUtf8(std::string_view utf8) {
  if (IsAscii(utf8) || IsNfcInert(utf8)) return std::string(utf8);
  UErrorCode status = U_ZERO_ERROR;
  // This instance belongs to ICU and must not be closed.
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return std::string(utf8);
  return ToUtf8(Transformed(ToUtf16(utf8), [nfc](const UChar* in, int32_t inLength, UChar* out,
                                                 int32_t capacity, UErrorCode* error) {
    return unorm2_normalize(nfc, in, inLength, out, capacity, error);
  }));
}

// Eight bytes at a time: each capital gains its 0x20.
std::uint64_t AsciiCaseKeyWord(std::uint64_t word) {
  // The mark 0x80 shifted right by two is 0x20, so 'A' (0x41) becomes 'a' (0x61).
  return word | (words::BytesBetween<'A', 'Z'>(word) >> 2);
}

void AssignCaseKey(std::string& out, std::string_view utf8) {
  if (IsAscii(utf8)) return AssignAsciiCaseKey(out, utf8);
  // The names' own alphabets fold without ICU's round trip through UTF-16.
  if (AssignSimpleCaseFold(out, utf8)) return;
  out = ToUtf8(Transformed(ToUtf16(utf8), [](const UChar* in, int32_t inLength, UChar* to,
                                             int32_t capacity, UErrorCode* error) {
    // Full folding can lengthen text ("ß" becomes "ss"), and this call takes its destination
    // first, unlike unorm2_normalize.
    return u_strFoldCase(to, capacity, in, inLength, U_FOLD_CASE_DEFAULT, error);
  }));
}

bool AssignPlainCaseKey(std::string& out, std::string_view utf8) {
  return AssignPlainCaseFold(out, utf8);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Composed and decomposed accents give different keys, so both texts must be in NFC already.
  return CaseKeyUtf8(a) == CaseKeyUtf8(b);
}

std::string HostToAscii(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  UErrorCode status = U_ZERO_ERROR;
  // Nontransitional processing keeps "ß" as a letter of its own instead of turning it into "ss".
  UIDNA* idna = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI, &status);
  if (U_FAILURE(status)) return {};
  std::string out(256, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t length =
      uidna_nameToASCII_UTF8(idna, utf8.data(), static_cast<int32_t>(utf8.size()), out.data(),
                             static_cast<int32_t>(out.size()), &info, &status);
  uidna_close(idna);
  // A name that breaks IDNA's rules is reported in info.errors while status may still say success,
  // so both are checked.
  if (U_FAILURE(status) || info.errors != 0 || length <= 0 ||
      length > static_cast<int32_t>(out.size()))
    return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace fendrel
