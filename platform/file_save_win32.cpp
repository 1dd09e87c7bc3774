#include <windows.h>

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/format.h"
#include "platform/os_error.h"
#include "platform/os_file.h"
#include "platform/win32_names.h"

namespace fendrel {
namespace {

[[noreturn]] void RaiseCreateError(const std::string& name, DWORD error) {
  throw EFCreateError(
      Format(kSFCreateErrorEx, {name, os::SystemErrorMessage(static_cast<int>(error))}));
}

TFileHandle Open(const std::wstring& name, DWORD access, DWORD disposition) {
  const HANDLE h = CreateFileW(name.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  return TFileHandle(h == INVALID_HANDLE_VALUE ? kInvalidHandle : reinterpret_cast<THandle>(h));
}

// The content replaced where the file stands, for what must not be replaced by another file
// (a link, a file with several names, a device). Opening follows a symbolic link to its target.
void WriteInPlace(const std::string& name, const std::wstring& wide, std::string_view bytes) {
  const TFileHandle file = Open(wide, GENERIC_WRITE, OPEN_ALWAYS);
  if (!file) RaiseCreateError(name, GetLastError());
  const HANDLE h = reinterpret_cast<HANDLE>(file.Get());
  const bool disk = GetFileType(h) == FILE_TYPE_DISK;
  if (!os::WriteAll(file.Get(), bytes.data(), bytes.size()) || (disk && !SetEndOfFile(h)))
    throw EWriteError(kSWriteError);
}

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

}  // namespace

void SaveFile(const std::string& utf8Name, std::string_view bytes) {
  const std::wstring wide = os::WideName(utf8Name);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists) {
    // Windows itself refuses to write a read-only file or a folder.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
      RaiseCreateError(utf8Name, ERROR_ACCESS_DENIED);
    if (KeepsItsPlace(wide, attributes)) return WriteInPlace(utf8Name, wide, bytes);
  }

  std::wstring tempName;
  TFileHandle temp;
  for (int attempt = 0; attempt < 16 && !temp; ++attempt) {
    tempName = os::WideName(TemporaryNameIn(ExtractFileDir(utf8Name)));
    temp = Open(tempName, GENERIC_WRITE, CREATE_NEW);
    if (!temp && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  // No new file can be made beside it (a folder the process may not write): in place.
  if (!temp) return WriteInPlace(utf8Name, wide, bytes);
  const bool written = os::WriteAll(temp.Get(), bytes.data(), bytes.size());
  temp.Reset();
  if (!written) {
    DeleteFileW(tempName.c_str());
    throw EWriteError(kSWriteError);
  }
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
