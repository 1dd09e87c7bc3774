#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_save_posix.h"

namespace fendrel::save {
namespace {

constexpr const char* kAccessList = "system.posix_acl_access";

// An attribute's value, or nothing when the file has none (or the system keeps none).
bool ReadAttribute(const std::string& path, const char* name, std::vector<char>* value) {
  for (;;) {
    const ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value->resize(static_cast<std::size_t>(size));
    const ssize_t got = ::lgetxattr(path.c_str(), name, value->data(), value->size());
    if (got >= 0) {
      value->resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
  }
}

std::vector<std::string> AttributeNames(const std::string& path) {
  std::vector<char> list;
  for (;;) {
    const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return {};
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::llistxattr(path.c_str(), list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return {};
  }
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t length = ::strnlen(list.data() + at, list.size() - at);
    names.emplace_back(list.data() + at, length);
    at += length + 1;
  }
  return names;
}

}  // namespace

bool KeepOwner(int temp, const struct stat& old) {
  struct stat now {};
  if (::fstat(temp, &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  // Only a privileged process may give a file away, and only a member may give it a group.
  return ::fchown(temp, old.st_uid, old.st_gid) == 0;
}

bool KeepAccessList(int temp, const TSavePlace& place) {
  std::vector<char> value;
  if (!ReadAttribute(place.PathOfFile(), kAccessList, &value)) return true;
  return ::fsetxattr(temp, kAccessList, value.data(), value.size(), 0) == 0;
}

void KeepModeAndAttributes(int temp, const struct stat& old, const TSavePlace& place) {
  ::fchmod(temp, old.st_mode & 07777);
  const std::string path = place.PathOfFile();
  for (const std::string& name : AttributeNames(path)) {
    if (name == kAccessList) continue;  // already there, before the content
    std::vector<char> value;
    // What this process may not set (another's security label, say) is left to the system.
    if (ReadAttribute(path, name.c_str(), &value))
      (void)::fsetxattr(temp, name.c_str(), value.data(), value.size(), 0);
  }
}

}  // namespace fendrel::save
