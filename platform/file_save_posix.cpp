#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/file_save_posix.h"
#include "platform/in_place_write.h"
#include "platform/messages.h"
#include "platform/os_error.h"
#include "platform/os_file.h"
#include "platform/save_steps.h"
#include "text/format.h"

namespace fendrel {
namespace save {

void RaiseCreateError(const std::string& name, int error) {
  throw EFCreateError(Format(kSFCreateErrorEx, {name, os::SystemErrorMessage(error)}));
}

void SyncFolder(int folder) {
  // The held handle may be a path-only one, which cannot be flushed.
  const TFileHandle readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (readable) ::fsync(static_cast<int>(readable.Get()));
}

TFileHandle CreateUnnamed(int folder, int access, mode_t mode) {
#ifdef O_TMPFILE
  return TFileHandle(::openat(folder, ".", O_TMPFILE | access | O_CLOEXEC, mode));
#else
  (void)folder, (void)access, (void)mode;
  return TFileHandle();
#endif
}

TFileHandle CreateNamed(int folder, const std::function<std::string()>& newName, int access,
                        mode_t mode, std::string* name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    *name = newName();
    TFileHandle file(::openat(folder, name->c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (file || errno != EEXIST) {
      if (!file) name->clear();
      return file;
    }
  }
  name->clear();
  return TFileHandle();
}

std::string NameUnnamed(int file, int folder, const std::function<std::string()>& newName) {
  const std::string self = "/proc/self/fd/" + std::to_string(file);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = newName();
    if (::linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0 ||
        ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return name;
    if (errno != EEXIST) break;
  }
  return {};
}

std::string TSavePlace::PathOfFile() const {
  const std::string viaFolder = "/proc/self/fd/" + std::to_string(Folder());
  if (::access(viaFolder.c_str(), F_OK) == 0) return viaFolder + "/" + leaf;
  return (folderPath == "/" ? "" : folderPath) + "/" + leaf;
}

void RemoveLeftovers(const TSavePlace& place) {
  const int listing = ::openat(place.Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;  // a folder that may be searched, not read: nothing to find
  DIR* folder = ::fdopendir(listing);
  if (!folder) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsTemporaryNameFor(entry->d_name, place.leaf)) continue;
    const TFileHandle stale(
        ::openat(place.Folder(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held {
    }, named{};
    if (!stale || ::fstat(static_cast<int>(stale.Get()), &held) != 0 || !S_ISREG(held.st_mode))
      continue;
    // The save that writes a file holds this lock until the file has taken its place or gone.
    if (::flock(static_cast<int>(stale.Get()), LOCK_EX | LOCK_NB) != 0) continue;
    // The name must still be the file that was locked, not a new one given the same name.
    if (::fstatat(place.Folder(), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
      ::unlinkat(place.Folder(), entry->d_name, 0);
  }
  ::closedir(folder);
}

}  // namespace save

namespace {

using save::RaiseCreateError;
using save::TSavePlace;

constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit for a path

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
    path = next[0] == '/' ? next : (FolderOf(path) += "/") += next;
  }
  return path;  // a loop of links: opening it reports the loop
}

TSavePlace OpenPlace(const std::string& shownName, const std::string& target) {
  TSavePlace place;
  place.shownName = shownName;
  if (!target.empty() && target.back() == '/') RaiseCreateError(shownName, EISDIR);
  place.folderPath = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  place.leaf = slash == std::string::npos ? target : target.substr(slash + 1);
#ifdef O_PATH
  // A path-only handle: a folder the process may search but not read is still a place to save.
  constexpr int kFolderAccess = O_PATH;
#else
  constexpr int kFolderAccess = O_RDONLY;
#endif
  place.folder.Reset(::open(place.folderPath.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC));
  if (!place.folder) RaiseCreateError(shownName, errno);
  return place;
}

// A device or a FIFO: written to, never replaced by a plain file.
void WriteToDevice(const TSavePlace& place, std::string_view bytes) {
  // O_NONBLOCK: a FIFO that nobody reads fails at once instead of hanging the window.
  TFileHandle file(::openat(place.Folder(), place.leaf.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) RaiseCreateError(place.shownName, errno);
  const int fd = static_cast<int>(file.Get());
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!os::WriteAll(file.Get(), bytes.data(), bytes.size())) throw EWriteError(kSWriteError);
}

// The new content's file while it is written. Where the system can, it has no name until it is
// complete, so a save that is killed leaves nothing behind, but for the short time between
// naming it and renaming it over the old file (Linux has no call that does both at once). Its
// lock, held from its making until it has taken the place, tells a later save that it is not
// a leftover.
class TNewFile {
 public:
  explicit TNewFile(const TSavePlace& place)
      : place_(place), newName_([&place] { return TemporaryNameFor(place.leaf); }) {}
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;
  ~TNewFile() { Discard(); }

  // False with errno set when no file can be made in the folder.
  bool Create(bool unnamed, mode_t mode) {
    Discard();
    if (unnamed) file_ = save::CreateUnnamed(place_.Folder(), O_WRONLY, mode);
    if (file_) return Lock();
    for (int attempt = 0; attempt < save::kNameAttempts; ++attempt) {
      file_ = save::CreateNamed(place_.Folder(), newName_, O_WRONLY, mode, &name_);
      if (!file_) return false;
      // A named file stands unlocked for a moment: another save may have taken it for a
      // leftover meanwhile and removed it, and then this one starts again under a new name.
      struct stat st {};
      if (Lock() && ::fstat(Fd(), &st) == 0 && st.st_nlink > 0) return true;
      file_.Reset();
      name_.clear();
    }
    errno = EEXIST;
    return false;
  }
  int Fd() const { return static_cast<int>(file_.Get()); }
  THandle Handle() const { return file_.Get(); }

  // Gives an unnamed file its name in the folder, for the rename.
  bool Name() {
    if (name_.empty()) name_ = save::NameUnnamed(Fd(), place_.Folder(), newName_);
    return !name_.empty();
  }
  // The file takes the target's name; false with errno set when it cannot.
  bool TakePlace() {
    if (::renameat(place_.Folder(), name_.c_str(), place_.Folder(), place_.leaf.c_str()) != 0)
      return false;
    name_.clear();
    file_.Reset();
    save::SyncFolder(place_.Folder());
    return true;
  }
  void Discard() {
    file_.Reset();
    if (!name_.empty()) ::unlinkat(place_.Folder(), name_.c_str(), 0);
    name_.clear();
  }

 private:
  bool Lock() { return ::flock(Fd(), LOCK_EX | LOCK_NB) == 0; }

  const TSavePlace& place_;
  const std::function<std::string()> newName_;
  TFileHandle file_;
  std::string name_;  // empty while the file has none
};

enum class TWritten { kReady, kKeepsItsPlace };

// Fills a new file with the content and what it must keep of the old one.
TWritten FillNewFile(TNewFile& file, const TSavePlace& place, const struct stat* old,
                     std::string_view bytes) {
  if (old && (!save::KeepOwner(file.Fd(), *old) || !save::KeepAccessList(file.Fd(), place)))
    return TWritten::kKeepsItsPlace;
  if (!WriteContent(file.Handle(), bytes)) throw EWriteError(kSWriteError);
  if (old) save::KeepModeAndAttributes(file.Fd(), *old, place);
  if (!os::SyncFile(file.Handle())) throw EWriteError(kSWriteError);
  return TWritten::kReady;
}

// A new file takes the old one's place once it is complete.
void ReplaceWithNewFile(const TSavePlace& place, const struct stat* old, std::string_view bytes) {
  // Private until it is complete; it takes the old file's mode at the end. A new file gets
  // the usual mode, less the umask.
  const mode_t mode = old ? 0600 : 0666;
  TNewFile file(place);
  for (const bool unnamed : {true, false}) {
    if (!file.Create(unnamed, mode)) {
      const int error = errno;
      // A folder the process may not write into: only the file itself can take the content.
      if (old && (error == EACCES || error == EPERM || error == EROFS))
        return save::WriteInPlace(place, bytes);
      // No room for a new file (no inodes, a full disk, a quota): nothing is written.
      RaiseCreateError(place.shownName, error);
    }
    if (FillNewFile(file, place, old, bytes) == TWritten::kKeepsItsPlace) {
      file.Discard();
      return save::WriteInPlace(place, bytes);
    }
    // No /proc and no right to link a handle: the unnamed file cannot be given a name, so the
    // content goes to a named one instead.
    if (file.Name()) break;
    if (!unnamed) throw EWriteError(kSWriteError);
  }
  // Nothing between the naming and the rename: a kill there is the one way to leave a file.
  PassSaveStep(TSaveStep::kNamed);
  if (!file.TakePlace()) RaiseCreateError(place.shownName, errno);
  PassSaveStep(TSaveStep::kReplaced);
}

}  // namespace

// The save that keeps the old file: see Decisions in README.md.
void SaveFile(const std::string& utf8Name, std::string_view bytes) {
  const TSavePlace place = OpenPlace(utf8Name, FollowLinks(utf8Name));
  save::RemoveLeftovers(place);
  struct stat st {};
  const bool exists = ::fstatat(place.Folder(), place.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) RaiseCreateError(utf8Name, errno);
  if (!exists) return ReplaceWithNewFile(place, nullptr, bytes);
  if (S_ISDIR(st.st_mode)) RaiseCreateError(utf8Name, EISDIR);
  if (!S_ISREG(st.st_mode)) return WriteToDevice(place, bytes);
  // A file the process may not write is not replaced either.
  if (::faccessat(place.Folder(), place.leaf.c_str(), W_OK, AT_EACCESS) != 0)
    RaiseCreateError(utf8Name, errno);
  // Replacing one name of a file with hard links would part it from the others.
  if (st.st_nlink > 1) return save::WriteInPlace(place, bytes);
  ReplaceWithNewFile(place, &st, bytes);
}

}  // namespace fendrel
