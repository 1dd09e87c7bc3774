// The lines of a listing, as the window shows them and fendrel-list prints them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fendrel {

// Text with every C0 control character and DEL shown as its picture from Unicode's Control
// Pictures block: U+2400 plus the code (LF is U+240A "␊"), DEL U+2421 "␡". A name then stays on
// its own line and cannot steer a terminal; every other byte is kept as it is.
void AppendVisible(std::string& out, std::string_view text);
std::string VisibleText(std::string_view text);

// The archive's path as given, "\" and the entry's name, both visible; raw keeps their bytes.
void AppendListingLine(std::string& out, std::string_view archivePath, std::string_view name,
                       bool raw = false);
std::string ListingLine(std::string_view archivePath, std::string_view name);
// "Total: " and the number of entries.
std::string TotalLine(std::int64_t count);

}  // namespace fendrel
