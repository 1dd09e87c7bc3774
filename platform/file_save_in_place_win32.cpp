/*
 * Overwrites an existing file where it stands, after copying its old bytes to a backup that can
 * restore them. WriteInPlace opens the target, has TBackup make the copy, then hands both handles
 * to OverwriteKeepingBackup, whose result decides the backup's fate. The backup must be complete
 * before that call. Its destructor deletes it on every way out, exceptions included, unless Keep
 * was called first.
 */
#include <windows.h>

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/file_save_win32.h"
#include "platform/in_place_write.h"
#include "platform/messages.h"
#include "platform/os_file.h"
#include "platform/save_steps.h"
#include "platform/win32_names.h"
#include "text/utf.h"

namespace fendrel::save {
namespace {

constexpr int kNameAttempts = 16;

TFileHandle Open(const std::wstring& name, DWORD access, DWORD disposition, DWORD share) {
  const HANDLE h = CreateFileW(name.c_str(), access, share, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  return TFileHandle(h == INVALID_HANDLE_VALUE ? kInvalidHandle : reinterpret_cast<THandle>(h));
}

std::string Utf8(const std::wstring& wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::wstring TemporaryFolder() {
  // 262 characters hold the longest result, 261, and its terminating null. A larger return value
  // is the size needed, not a length, so it counts as failure, as 0 does.
  wchar_t folder[MAX_PATH + 2];
  const DWORD length = GetTempPathW(MAX_PATH + 2, folder);
  return length == 0 || length > MAX_PATH + 1 ? std::wstring() : std::wstring(folder, length);
}

// A copy of the old bytes, on the medium before the first of them is overwritten: beside the
// file, or in the user's temporary folder where the file's own folder may not be written.
class TBackup {
 public:
  TBackup() = default;
  TBackup(const TBackup&) = delete;
  TBackup& operator=(const TBackup&) = delete;
  ~TBackup() { Remove(); }

  void Make(const std::string& name, THandle file, std::int64_t size) {
    const std::string folder = ExtractFileDir(name);
    const std::size_t cut = name.find_last_of("\\/");
    const std::string leaf = cut == std::string::npos ? name : name.substr(cut + 1);
    DWORD error = Create(os::WideName(folder.empty() ? "." : folder), leaf);
    // Only a refused folder leads to the temporary one; another error, such as a full disk, is
    // reported as it is.
    if (!file_ && error == ERROR_ACCESS_DENIED) {
      const std::wstring temporary = TemporaryFolder();
      if (!temporary.empty()) error = Create(temporary, leaf);
    }
    if (!file_) RaiseCreateError(name, error);
    if (!CopyContent(file, file_.Get(), size)) {
      // Read before Remove, whose own system calls may change the last error.
      error = GetLastError();
      Remove();
      RaiseCreateError(name, error ? error : ERROR_WRITE_FAULT);
    }
  }
  THandle Handle() const { return file_.Get(); }
  std::string Path() const { return Utf8(path_); }
  void Remove() {
    if (!file_) return;
    // The copy was opened unshared, so its handle must close before the name can be deleted.
    file_.Reset();
    DeleteFileW(path_.c_str());
  }
  // With the handle gone, Remove and the destructor do nothing, while path_ still names the copy
  // for the message.
  void Keep() { file_.Reset(); }

 private:
  DWORD Create(std::wstring folder, const std::string& leaf) {
    // "C:\data" gains a separator; a root such as "C:\" already ends in one.
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      path_ = folder + os::WideName(BackupNameFor(leaf));
      file_ = Open(path_, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, 0);
      if (file_) return 0;
      // Another name helps only when this one is taken.
      if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return GetLastError();
  }

  std::wstring path_;
  TFileHandle file_;
};

}  // namespace

void WriteInPlace(const std::string& name, const std::wstring& wide, std::string_view bytes) {
  // Others may read meanwhile, but a second writer cannot open the file.
  TFileHandle file = Open(wide, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_SHARE_READ);
  // A file the process may write but not read: no copy can be made, and the user could not
  // see what it held anyway. It is written with the room taken first.
  const bool readable = static_cast<bool>(file);
  if (!file && GetLastError() == ERROR_ACCESS_DENIED)
    file = Open(wide, GENERIC_WRITE, OPEN_ALWAYS, FILE_SHARE_READ);
  if (!file) RaiseCreateError(name, GetLastError());
  const HANDLE h = reinterpret_cast<HANDLE>(file.Get());
  if (GetFileType(h) != FILE_TYPE_DISK) {
    if (!os::WriteAll(file.Get(), bytes.data(), bytes.size())) throw EWriteError(kSWriteError);
    return;
  }
  const std::int64_t size = os::FileSize(file.Get());
  TBackup backup;
  // An empty or just created file has no old bytes, so the backup's handle stays empty.
  if (readable && size > 0) backup.Make(name, file.Get(), size);
  PassSaveStep(TSaveStep::kBackedUp);
  const TInPlaceResult result = OverwriteKeepingBackup(file.Get(), size, backup.Handle(), bytes);
  if (result == TInPlaceResult::kWritten) return;
  // Must precede the raise: unwinding destroys the backup object, which would delete the copy.
  if (result == TInPlaceResult::kBackupNeeded) backup.Keep();
  RaiseWriteFailure(result, backup.Path());
}

}  // namespace fendrel::save
