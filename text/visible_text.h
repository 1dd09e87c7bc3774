// How text is shown where every character must be seen: the listing's names and paths, and
// the names the archive check compares as a reader of the listing sees them.
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// Text as it must look, one entry on one line, with nothing hidden or reordered: every C0
// control character and DEL as its picture from Unicode's Control Pictures block (U+2400 plus
// the code, so LF is U+240A "␊"; DEL U+2421 "␡"); C1 controls, U+2028, U+2029 and the
// bidirectional controls (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069) as their
// code in the form "<U+202E>"; ill-formed UTF-8 as U+FFFD. Every other character stays.
void AppendVisible(std::string& out, std::string_view text);
// Whether c moves, ends or reorders text without showing itself: a C1 control, U+2028, U+2029
// or a bidirectional control (shown by its code above).
bool IsHiddenCharacter(char32_t c);
std::string VisibleText(std::string_view text);

}  // namespace fendrel
