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

std::string TemporaryNameIn(std::string_view folder) {
  std::string name = folder.empty() ? std::string(".") : std::string(folder);
  if (name.find_last_of(os::PathSeparators()) != name.size() - 1) name += os::PathSeparators()[0];
  std::random_device random;
  return name + ".fendrel-" + std::to_string(random() % 100000000u) + ".tmp";
}

}  // namespace fendrel
