#include "shell/listing.h"

namespace fendrel {

void AppendListingLine(std::string& out, std::string_view archivePath, std::string_view name) {
  out += archivePath;
  out += '\\';
  out += name;
}

std::string ListingLine(std::string_view archivePath, std::string_view name) {
  std::string line;
  line.reserve(archivePath.size() + 1 + name.size());
  AppendListingLine(line, archivePath, name);
  return line;
}

std::string TotalLine(std::int64_t count) {
  return "Total: " + std::to_string(count);
}

}  // namespace fendrel
