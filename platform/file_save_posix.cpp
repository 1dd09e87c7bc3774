#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/format.h"
#include "platform/os_error.h"
#include "platform/os_file.h"

namespace fendrel {
namespace {

constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit for a path

[[noreturn]] void RaiseCreateError(const std::string& name, int error) {
  throw EFCreateError(Format(kSFCreateErrorEx, {name, os::SystemErrorMessage(error)}));
}

// Where a new file beside path goes.
std::string FolderOf(const std::string& path) {
  const std::string folder = ExtractFileDir(path);
  return folder.empty() ? "." : folder;
}

// The name the symbolic links in the last part of name lead to, whether that file exists yet
// or not. A link's relative target counts from the link's own folder.
std::string FollowLinks(const std::string& name) {
  std::string path = name;
  for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof target)) return path;
    const std::string next(target, static_cast<std::size_t>(length));
    path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
  }
  return path;  // a loop of links: opening it reports the loop
}

bool WriteEvery(int fd, std::string_view bytes) {
  return os::WriteAll(fd, bytes.data(), bytes.size());
}

// The file's content replaced where it stands: for what must not be replaced by another file.
// The room is taken before anything is overwritten where the file system can, so a full disk
// fails with the old content still there.
void WriteInPlace(const std::string& name, std::string_view bytes) {
  // O_NONBLOCK: a FIFO that nobody reads fails at once instead of hanging the window.
  TFileHandle file(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!file) RaiseCreateError(name, errno);
  const int fd = static_cast<int>(file.Get());
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && !bytes.empty()) {
#ifdef __linux__
    if (::fallocate(fd, 0, 0, static_cast<off_t>(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
      throw EWriteError(kSWriteError);
#endif
  }
  if (!WriteEvery(fd, bytes)) throw EWriteError(kSWriteError);
  if (regular && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
    throw EWriteError(kSWriteError);
}

// A new file in folder for the content, and its name once it has one. Where the system can, the
// file has no name until it takes the old one's place, so a save that is killed leaves nothing.
TFileHandle CreateBeside(const std::string& folder, std::string* tempName) {
  tempName->clear();
#ifdef O_TMPFILE
  TFileHandle unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (unnamed) return unnamed;
#endif
  for (int attempt = 0; attempt < 16; ++attempt) {
    *tempName = TemporaryNameIn(folder);
    TFileHandle named(::open(tempName->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (named || errno != EEXIST) {
      if (!named) tempName->clear();
      return named;
    }
  }
  tempName->clear();
  return TFileHandle();
}

// Gives the unnamed file a name beside the target, for the rename.
bool NameIt(int fd, const std::string& folder, std::string* tempName) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 16; ++attempt) {
    *tempName = TemporaryNameIn(folder);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempName->c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) break;
  }
  tempName->clear();
  return false;
}

}  // namespace

void SaveFile(const std::string& utf8Name, std::string_view bytes) {
  const std::string target = FollowLinks(utf8Name);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) RaiseCreateError(utf8Name, errno);
  if (exists) {
    if (S_ISDIR(st.st_mode)) RaiseCreateError(utf8Name, EISDIR);
    // A device or a FIFO is written to, never replaced by a plain file.
    if (!S_ISREG(st.st_mode)) return WriteInPlace(target, bytes);
    // A file the process may not write is not replaced either.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      RaiseCreateError(utf8Name, errno);
    // Replacing one name of a file with hard links would part it from the others.
    if (st.st_nlink > 1) return WriteInPlace(target, bytes);
  }

  const std::string folder = FolderOf(target);
  std::string tempName;
  TFileHandle temp = CreateBeside(folder, &tempName);
  // No new file can be made beside it (a folder the process may not write): in place.
  if (!temp) return WriteInPlace(target, bytes);
  const int fd = static_cast<int>(temp.Get());
  auto discard = [&] {
    temp.Reset();
    if (!tempName.empty()) ::unlink(tempName.c_str());
  };
  if (exists) {
    ::fchmod(fd, st.st_mode & 07777);
    // Only a privileged process may give a file away; the group alone may still be kept.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  if (!WriteEvery(fd, bytes)) {
    discard();
    throw EWriteError(kSWriteError);
  }
  if (tempName.empty() && !NameIt(fd, folder, &tempName)) {
    discard();
    return WriteInPlace(target, bytes);
  }
  if (::rename(tempName.c_str(), target.c_str()) != 0) {
    const int error = errno;
    discard();
    RaiseCreateError(utf8Name, error);
  }
}

}  // namespace fendrel
