#include <windows.h>

#include "platform/file_checks.h"
#include "platform/win32_names.h"

namespace fendrel {
namespace {

// A symbolic link counts by its target; a link whose target cannot be read fails.
bool LinkTargetIsFile(const std::wstring& name) {
  const HANDLE h =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return ok && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool FileExists(const std::string& utf8Name) {
  if (utf8Name.empty()) return false;
  const std::wstring name = os::WideName(utf8Name);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(name.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    // Symbolic links by their target; other reparse points that are no folders count as files.
    return data.dwReserved0 != IO_REPARSE_TAG_SYMLINK || LinkTargetIsFile(name);
  }
  if (IsMissingOrMalformedWindowsError(GetLastError())) return false;
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileW(name.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace fendrel
