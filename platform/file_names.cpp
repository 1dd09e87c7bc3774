#include "platform/file_names.h"

#include <random>

#include "platform/os_file.h"

namespace fendrel {

std::string ExtractFileExt(std::string_view path) {
  const auto at = path.find_last_of("/\\:.");
  if (at == std::string_view::npos || path[at] != '.' || at == 0) return {};
  if (path[at - 1] == '/' || path[at - 1] == '\\') return {};
  return std::string(path.substr(at));
}

std::string ExtractFileDir(std::string_view path) {
  const std::size_t at = path.find_last_of(os::PathSeparators());
  if (at == std::string_view::npos) return {};
  const bool root = at == 0 || (at == 2 && path[1] == ':');
  return std::string(path.substr(0, root ? at + 1 : at));
}

std::string ReservedDeviceName(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  // Windows drops the spaces before the extension: "AUX .txt" is the device as well.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static constexpr std::string_view kFixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const std::string_view fixed : kFixed)
    if (upper == fixed) return upper;
  const bool numbered =
      upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0);
  if (numbered && upper[3] >= '1' && upper[3] <= '9') return upper;
  return {};
}

std::string BackupNameFor(std::string_view fileName) {
  constexpr std::size_t kLongestName = 255;  // bytes on POSIX, UTF-16 units (fewer) on Windows
  std::random_device random;
  const std::string suffix = ".fendrel-" + std::to_string(random() % 100000000u) + ".bak";
  if (fileName.size() + suffix.size() > kLongestName) return suffix;
  return std::string(fileName) + suffix;
}

std::string TemporaryName() {
  std::random_device random;
  return ".fendrel-" + std::to_string(random() % 100000000u) + ".tmp";
}

std::string TemporaryNameIn(std::string_view folder) {
  std::string name = folder.empty() ? std::string(".") : std::string(folder);
  if (name.find_last_of(os::PathSeparators()) != name.size() - 1) name += os::PathSeparators()[0];
  return name + TemporaryName();
}

}  // namespace fendrel
