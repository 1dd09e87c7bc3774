#include <windows.h>

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/file_save_win32.h"
#include "platform/in_place_write.h"
#include "platform/messages.h"
#include "platform/os_error.h"
#include "platform/os_file.h"
#include "platform/save_steps.h"
#include "platform/win32_names.h"
#include "text/format.h"
#include "text/utf.h"

namespace fendrel {
namespace save {

void RaiseCreateError(const std::string& name, unsigned long error) {
  throw EFCreateError(
      Format(kSFCreateErrorEx, {name, os::SystemErrorMessage(static_cast<int>(error))}));
}

}  // namespace save

namespace {

using save::RaiseCreateError;

constexpr const char* kReservedNameEx = "\"%s\" is the name of a device, not of a file";

// Whether the file must be written in place: a reparse point (a symbolic link, say), a file
// with more than one name, or something that is no file on a disk.
bool KeepsItsPlace(const std::wstring& wide, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  const HANDLE h =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool severalNames = GetFileInformationByHandle(h, &info) && info.nNumberOfLinks > 1;
  const bool disk = GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  return severalNames || !disk;
}

// Marks the file to go when its handle closes, or takes the mark back.
void DeleteOnClose(THandle file, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  SetFileInformationByHandle(reinterpret_cast<HANDLE>(file), FileDispositionInfo, &disposition,
                             sizeof disposition);
}

// The file's folder with a separator at its end, "" for the current one.
std::string FolderPart(const std::string& utf8Name) {
  const std::size_t cut = utf8Name.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : utf8Name.substr(0, cut + 1);
}

// New files that earlier saves of leaf left in folder when they were killed after the file
// lost its delete-on-close mark and before it took the old one's place. A save holds its file
// open from its making on, and a file held open by anybody cannot be opened unshared here.
void RemoveLeftovers(const std::string& folder, const std::string& leaf) {
  WIN32_FIND_DATAW found{};
  const HANDLE find = FindFirstFileW(os::WideName(folder + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring wide(found.cFileName);
    const std::string name = Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
    if (!IsTemporaryNameFor(name, leaf) ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      continue;
    const HANDLE stale = CreateFileW(os::WideName(folder + name).c_str(), DELETE, 0, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (stale == INVALID_HANDLE_VALUE) continue;
    DeleteOnClose(reinterpret_cast<THandle>(stale), true);
    CloseHandle(stale);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace

// The save that keeps the old file: see Decisions in README.md.
void SaveFile(const std::string& utf8Name, std::string_view bytes) {
  // Windows opens the device for such a name in any folder: a save would vanish into it.
  const std::string device = ReservedDeviceName(utf8Name);
  if (!device.empty())
    throw EFCreateError(Format(kSFCreateErrorEx, {utf8Name, Format(kReservedNameEx, {device})}));
  const std::wstring wide = os::WideName(utf8Name);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists) {
    // Windows itself refuses to write a read-only file or a folder.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
      RaiseCreateError(utf8Name, ERROR_ACCESS_DENIED);
    if (KeepsItsPlace(wide, attributes)) return save::WriteInPlace(utf8Name, wide, bytes);
  }

  const std::string folder = FolderPart(utf8Name);
  const std::string leaf = utf8Name.substr(folder.size());
  RemoveLeftovers(folder, leaf);
  std::wstring tempName;
  TFileHandle temp;
  for (int attempt = 0; attempt < 16 && !temp; ++attempt) {
    tempName = os::WideName(folder + TemporaryNameFor(leaf));
    const HANDLE h = CreateFileW(tempName.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) temp.Reset(reinterpret_cast<THandle>(h));
    if (!temp && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!temp) {
    const DWORD error = GetLastError();
    // A folder the process may not write into: only the file itself can take the content.
    if (exists && error == ERROR_ACCESS_DENIED) return save::WriteInPlace(utf8Name, wide, bytes);
    // No room for a new file: nothing is written.
    RaiseCreateError(utf8Name, error);
  }
  // While it is written the file goes with its handle, so a save that is killed leaves nothing.
  DeleteOnClose(temp.Get(), true);
  const bool written = WriteContent(temp.Get(), bytes);
  if (!written) {
    temp.Reset();
    DeleteFileW(tempName.c_str());
    throw EWriteError(kSWriteError);
  }
  DeleteOnClose(temp.Get(), false);
  temp.Reset();
  // From here until the file has taken the place, a kill leaves it: the next save removes it.
  PassSaveStep(TSaveStep::kNamed);
  // ReplaceFileW keeps the old file's attributes, security and streams.
  const BOOL placed = exists ? ReplaceFileW(wide.c_str(), tempName.c_str(), nullptr,
                                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                             : MoveFileExW(tempName.c_str(), wide.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!placed) {
    const DWORD error = GetLastError();
    DeleteFileW(tempName.c_str());
    RaiseCreateError(utf8Name, error);
  }
  PassSaveStep(TSaveStep::kReplaced);
  // Wine's ReplaceFileW does not carry the attributes over; Windows' own already has.
  constexpr DWORD kSettable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_SYSTEM;
  if (exists && (GetFileAttributesW(wide.c_str()) & kSettable) != (attributes & kSettable))
    SetFileAttributesW(wide.c_str(), attributes & kSettable);
}

}  // namespace fendrel
