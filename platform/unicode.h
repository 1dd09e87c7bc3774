// Telling names apart as file systems and people do: the same text in another Unicode form, or
// in another case. The POSIX form uses ICU, the Windows form the system's own tables, so each
// judges as the file systems of its platform would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fendrel {

// Well-formed UTF-8 in Normalization Form C.
std::string NfcUtf8(std::string_view utf8);
// A key that two well-formed UTF-8 texts in NFC share when they differ only in case: full case
// folding with ICU; the upper case that CompareStringOrdinal compares by, on Windows.
std::string CaseKeyUtf8(std::string_view utf8);
// The same key in place of what out held, reusing its room: for keys by the million.
void AssignCaseKey(std::string& out, std::string_view utf8);
// The same key of ASCII text, eight bytes at a time.
void AssignAsciiCaseKey(std::string& out, std::string_view ascii);
// The key of eight bytes of ASCII as AssignAsciiCaseKey makes them; a zero byte stays zero.
std::uint64_t AsciiCaseKeyWord(std::uint64_t word);
// The same key of UTF-8 that shows as it is and is its own NFC (AssignPlainCaseFold's text:
// what most names are), made in one pass where the system allows; false for other text, out
// then undefined.
bool AssignPlainCaseKey(std::string& out, std::string_view utf8);
// Whether two well-formed UTF-8 texts in NFC are the same but for case.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// An international host name in the ASCII form that DNS and HTTP carry ("bücher.example" is
// "xn--bcher-kva.example"), by IDNA (UTS #46: ICU's; the system's IdnToAscii on Windows); empty
// when it is no such name. A name of ASCII alone comes back as it is.
std::string HostToAscii(std::string_view utf8);

}  // namespace fendrel
