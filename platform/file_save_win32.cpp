#include <windows.h>

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/file_save_win32.h"
#include "platform/format.h"
#include "platform/messages.h"
#include "platform/os_error.h"
#include "platform/os_file.h"
#include "platform/win32_names.h"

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

  std::wstring tempName;
  TFileHandle temp;
  for (int attempt = 0; attempt < 16 && !temp; ++attempt) {
    tempName = os::WideName(TemporaryNameIn(ExtractFileDir(utf8Name)));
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
  const bool written = os::WriteAll(temp.Get(), bytes.data(), bytes.size());
  if (!written) {
    temp.Reset();
    DeleteFileW(tempName.c_str());
    throw EWriteError(kSWriteError);
  }
  DeleteOnClose(temp.Get(), false);
  temp.Reset();
  // ReplaceFileW keeps the old file's attributes, security and streams.
  const BOOL placed = exists ? ReplaceFileW(wide.c_str(), tempName.c_str(), nullptr,
                                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                             : MoveFileExW(tempName.c_str(), wide.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!placed) {
    const DWORD error = GetLastError();
    DeleteFileW(tempName.c_str());
    RaiseCreateError(utf8Name, error);
  }
  // Wine's ReplaceFileW does not carry the attributes over; Windows' own already has.
  constexpr DWORD kSettable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_SYSTEM;
  if (exists && (GetFileAttributesW(wide.c_str()) & kSettable) != (attributes & kSettable))
    SetFileAttributesW(wide.c_str(), attributes & kSettable);
}

}  // namespace fendrel
