// The lines of a listing, as the window shows them and fendrel-list prints them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fendrel {

// The archive's path as given, "\" and the entry's name.
void AppendListingLine(std::string& out, std::string_view archivePath, std::string_view name);
std::string ListingLine(std::string_view archivePath, std::string_view name);
// "Total: " and the number of entries.
std::string TotalLine(std::int64_t count);

}  // namespace fendrel
