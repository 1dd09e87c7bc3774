// Unicode's normal form and case folding, without the tables, for the characters names are made
// of: the letters of the alphabets that legacy code pages hold, kana, ideographs and Hangul.
// A name of other characters goes to the system's full rules.
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// Whether well-formed UTF-8 is in Normalization Form C whatever it stands beside: no
// character of it has a decomposition or composes with another (no combining marks).
bool IsNfcInert(std::string_view utf8);

// Unicode's full case folding of well-formed UTF-8 (CaseFolding.txt's C and F mappings), in
// place of what out held; false when a character is not one this knows, out then undefined.
bool AssignSimpleCaseFold(std::string& out, std::string_view utf8);

// The same folding, of any UTF-8, in one pass: false also when the text is ill-formed, holds a
// control (C0, DEL or C1) or is not IsNfcInert. What most names are: text that shows as it
// is and is its own normal form, whose key is then its folding.
bool AssignPlainCaseFold(std::string& out, std::string_view utf8);

}  // namespace fendrel
