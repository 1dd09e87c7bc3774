/*
 * Adds the extended-length prefix that suits a name's form.
 */
#include "platform/long_path.h"

namespace fendrel {

std::string LongPathName(const std::string& name) {
  constexpr std::size_t kLegacyMaxPath = 260;
  if (name.size() <= kLegacyMaxPath) return name;
  if (name.starts_with("\\\\?\\") || name.starts_with("\\\\.\\")) return name;
  // Tested after the prefixed forms, which also start with two backslashes: \\server\share becomes
  // \\?\UNC\server\share.
  if (name.starts_with("\\\\")) return "\\\\?\\UNC\\" + name.substr(2);
  return "\\\\?\\" + name;
}

}  // namespace fendrel
