// The lines of a listing, as the window shows them and fendrel-list prints them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fendrel {

// Text as it must look, one entry on one line, with nothing hidden or reordered: every C0
// control character and DEL as its picture from Unicode's Control Pictures block (U+2400 plus
// the code, so LF is U+240A "␊"; DEL U+2421 "␡"); C1 controls, U+2028, U+2029 and the
// bidirectional controls (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069) as their
// code in the form "<U+202E>"; ill-formed UTF-8 as U+FFFD. Every other character stays.
void AppendVisible(std::string& out, std::string_view text);
std::string VisibleText(std::string_view text);

// The archive's path as given, "\" and the entry's name, both visible; raw keeps their bytes.
void AppendListingLine(std::string& out, std::string_view archivePath, std::string_view name,
                       bool raw = false);
std::string ListingLine(std::string_view archivePath, std::string_view name);
// "Total: " and the number of entries.
std::string TotalLine(std::int64_t count);

}  // namespace fendrel
