#include "shell/listing.h"

#include <algorithm>

namespace fendrel {
namespace {

bool IsControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

}  // namespace

void AppendVisible(std::string& out, std::string_view text) {
  if (std::none_of(text.begin(), text.end(), IsControl)) {
    out += text;
    return;
  }
  for (const char c : text) {
    if (!IsControl(c)) {
      out += c;
      continue;
    }
    // U+2400 + code, or U+2421 for DEL, in UTF-8: E2 90 80+code, or E2 90 A1.
    const unsigned code = c == 0x7F ? 0x21 : static_cast<unsigned char>(c);
    out += '\xE2';
    out += '\x90';
    out += static_cast<char>(0x80 + code);
  }
}

std::string VisibleText(std::string_view text) {
  std::string out;
  AppendVisible(out, text);
  return out;
}

void AppendListingLine(std::string& out, std::string_view archivePath, std::string_view name,
                       bool raw) {
  if (raw) {
    out += archivePath;
    out += '\\';
    out += name;
    return;
  }
  AppendVisible(out, archivePath);
  out += '\\';
  AppendVisible(out, name);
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
