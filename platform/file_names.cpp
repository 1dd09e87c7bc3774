#include "platform/file_names.h"

namespace fendrel {

std::string ExtractFileExt(std::string_view path) {
  const auto at = path.find_last_of("/\\:.");
  if (at == std::string_view::npos || path[at] != '.' || at == 0) return {};
  if (path[at - 1] == '/' || path[at - 1] == '\\') return {};
  return std::string(path.substr(at));
}

}  // namespace fendrel
