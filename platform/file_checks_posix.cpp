#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_checks.h"

namespace fendrel {
namespace {

bool IsMissingOrMalformed(int error) {
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP;
}

// When the name itself cannot be examined (no search permission on a folder, say), an entry of
// that name in its folder's listing still counts.
bool ListedInFolder(const std::string& name) {
  const auto slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    if (leaf == entry->d_name) {
      found = entry->d_type != DT_DIR;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

bool FileExists(const std::string& utf8Name) {
  if (utf8Name.empty()) return false;
  struct stat st {};
  if (::stat(utf8Name.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
  if (IsMissingOrMalformed(errno)) return false;
  return ListedInFolder(utf8Name);
}

}  // namespace fendrel
