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

}  // namespace fendrel
