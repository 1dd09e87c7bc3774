#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/exceptions.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/file_save_posix.h"
#include "platform/in_place_write.h"
#include "platform/save_steps.h"

namespace fendrel::save {
namespace {

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder == '/' ? folder : "/tmp";
}

// A copy of the old bytes, on the medium before the first of them is overwritten. It lies
// beside the file, or in the temporary folder where the file's own folder may not be written.
class TBackup {
 public:
  TBackup() = default;
  TBackup(const TBackup&) = delete;
  TBackup& operator=(const TBackup&) = delete;
  ~TBackup() { Remove(); }

  // Raises EFCreateError, with nothing written, when no copy can be made.
  void Make(const TSavePlace& place, THandle file, std::int64_t size) {
    int error = Create(place.Folder(), place.folderPath, place.leaf);
    if (!file_ && (error == EACCES || error == EPERM || error == EROFS)) {
      const std::string temporary = TemporaryFolder();
      ownFolder_.Reset(::open(temporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (ownFolder_) error = Create(static_cast<int>(ownFolder_.Get()), temporary, place.leaf);
    }
    if (!file_) RaiseCreateError(place.shownName, error);
    errno = 0;
    if (!CopyContent(file, file_.Get(), size) || !Name()) {
      error = errno ? errno : EIO;
      Remove();
      RaiseCreateError(place.shownName, error);
    }
    SyncFolder();
  }
  THandle Handle() const { return file_.Get(); }
  const std::string& Path() const { return path_; }
  // Once the old bytes are not needed any more.
  void Remove() {
    if (!file_) return;
    file_.Reset();
    if (name_.empty()) return;
    ::unlinkat(folder_, name_.c_str(), 0);
    SyncFolder();
  }
  // Where the write could not be undone: the copy stays for the user.
  void Keep() { file_.Reset(); }

 private:
  // The system's error code when no file could be made. Only the user who saves may read the
  // copy, whoever may read the file.
  int Create(int folder, const std::string& folderPath, const std::string& leaf) {
    folder_ = folder;
    folderPath_ = folderPath == "/" ? "" : folderPath;
    leaf_ = leaf;
    // Unnamed until it is complete: a backup that is found is always a whole one.
    file_ = CreateUnnamed(folder, O_RDWR, 0600);
    if (!file_) file_ = CreateNamed(folder, NewName(), O_RDWR, 0600, &name_);
    if (!file_) return errno;
    if (!name_.empty()) path_ = folderPath_ + "/" + name_;
    return 0;
  }
  std::function<std::string()> NewName() const {
    return [leaf = leaf_] { return BackupNameFor(leaf); };
  }
  // Names the unnamed copy once it is on the medium; false with errno set when it cannot be.
  bool Name() {
    if (name_.empty()) {
      name_ = NameUnnamed(static_cast<int>(file_.Get()), folder_, NewName());
      if (!name_.empty()) path_ = folderPath_ + "/" + name_;
    }
    return !name_.empty();
  }
  void SyncFolder() const { save::SyncFolder(folder_); }

  TFileHandle ownFolder_;  // the temporary folder, when the copy lies there
  int folder_ = -1;
  std::string folderPath_;
  std::string leaf_;
  std::string name_;  // empty while the copy has none
  std::string path_;
  TFileHandle file_;
};

}  // namespace

void WriteInPlace(const TSavePlace& place, std::string_view bytes) {
  TFileHandle file(::openat(place.Folder(), place.leaf.c_str(), O_RDWR | O_CLOEXEC));
  // A file the process may write but not read: no copy of it can be made, and the user could
  // not see what it held anyway. It is written with the room taken first.
  const bool readable = static_cast<bool>(file);
  if (!file && errno == EACCES)
    file.Reset(::openat(place.Folder(), place.leaf.c_str(), O_WRONLY | O_CLOEXEC));
  if (!file) RaiseCreateError(place.shownName, errno);
  struct stat st {};
  if (::fstat(static_cast<int>(file.Get()), &st) != 0) RaiseCreateError(place.shownName, errno);

  TBackup backup;
  if (readable) backup.Make(place, file.Get(), st.st_size);
  PassSaveStep(TSaveStep::kBackedUp);
  const TInPlaceResult result =
      OverwriteKeepingBackup(file.Get(), st.st_size, backup.Handle(), bytes);
  if (result == TInPlaceResult::kWritten) return;
  if (result == TInPlaceResult::kBackupNeeded) backup.Keep();
  RaiseWriteFailure(result, backup.Path());
}

}  // namespace fendrel::save
