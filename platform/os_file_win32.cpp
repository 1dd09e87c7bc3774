/*
 * Carries out the file services with Win32 calls, casting the integer handle back to a HANDLE at
 * each one. The opening functions return an owning TFileHandle, or an empty one with the system's
 * code in *error. The rest work on a handle the caller keeps open and report failure through their
 * result alone. Reads make a single call and may come up short, while writes loop until every byte
 * is taken.
 */
#include <windows.h>

#include "platform/os_file.h"
#include "platform/win32_names.h"

namespace fendrel::os {
namespace {

HANDLE H(THandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}
// INVALID_HANDLE_VALUE converts to -1, which is kInvalidHandle.
THandle T(HANDLE handle) {
  return reinterpret_cast<THandle>(handle);
}

}  // namespace

TFileHandle OpenForSharedRead(const std::string& utf8Name, int* error) {
  // Sharing only reads makes the open fail while another process holds the file open for writing,
  // and refuses new writers until this handle closes.
  const HANDLE h = CreateFileW(WideName(utf8Name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(GetLastError());
    return TFileHandle();
  }
  return TFileHandle(T(h));
}

TFileHandle CreateSpoolFile(int* error) {
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t name[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"fdl", 0, name) == 0) {
    *error = static_cast<int>(GetLastError());
    return TFileHandle();
  }
  // GetTempFileNameW made the file; it is opened again to be deleted on close.
  const HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(GetLastError());
    // No handle exists to delete the file on close, so it is removed here, after the error is
    // stored because DeleteFileW may replace it.
    DeleteFileW(name);
    return TFileHandle();
  }
  return TFileHandle(T(h));
}

void CloseFile(THandle handle) {
  if (handle != kInvalidHandle) CloseHandle(H(handle));
}

std::int64_t FileSize(THandle handle) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(H(handle), &size) ? size.QuadPart : -1;
}

std::int64_t Seek(THandle handle, std::int64_t offset, TSeekOrigin origin) {
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER position{};
  // A negative target fails with ERROR_NEGATIVE_SEEK and leaves the position alone.
  if (!SetFilePointerEx(H(handle), distance, &position,
                        origin == TSeekOrigin::soBeginning ? FILE_BEGIN : FILE_CURRENT))
    return -1;
  return position.QuadPart;
}

std::size_t ReadOnce(THandle handle, void* buffer, std::size_t count) {
  // Capped before narrowing: a count of 0x100000000 would otherwise become 0 and look like the end
  // of the file.
  const DWORD want = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(count);
  DWORD got = 0;
  if (!ReadFile(H(handle), buffer, want, &got, nullptr)) return 0;
  return got;
}

bool WriteAll(THandle handle, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    // A write that succeeds with no progress counts as failure, or the loop would never end.
    if (!WriteFile(H(handle), bytes, chunk, &done, nullptr) || done == 0) return false;
    bytes += done;
    size -= done;
  }
  return FlushFileBuffers(H(handle)) != 0;
}

std::size_t ReadAt(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
  // On a handle opened without FILE_FLAG_OVERLAPPED the call waits and starts at this offset, but
  // still moves the file position, so a later ReadOnce needs a Seek first.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const DWORD want = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(count);
  DWORD got = 0;
  if (!ReadFile(H(handle), buffer, want, &got, &at)) return 0;
  return got;
}

bool WriteAt(THandle handle, std::int64_t offset, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // Built anew for each chunk because offset advances: 0x100000005 splits into Offset 5 and
    // OffsetHigh 1.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!WriteFile(H(handle), bytes, chunk, &done, &at) || done == 0) return false;
    bytes += done;
    offset += done;
    size -= done;
  }
  return true;
}

bool SyncFile(THandle handle) {
  return FlushFileBuffers(H(handle)) != 0;
}

bool SetFileSize(THandle handle, std::int64_t size) {
  // Setting the end by value leaves the file position alone, where SetEndOfFile would cut at it.
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  return SetFileInformationByHandle(H(handle), FileEndOfFileInfo, &end, sizeof end) != 0;
}

TRoom ReserveRoom(THandle handle, std::int64_t size) {
  if (size <= 0) return TRoom::kTaken;
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(H(handle), &length)) return TRoom::kUnknown;
  // The allocation never shrinks below the content here, so the old bytes stay readable.
  FILE_ALLOCATION_INFO room{};
  // Asking for 4 MB on a 10 MB file requests 10 MB, since an allocation below the end of file
  // truncates it.
  room.AllocationSize.QuadPart = size > length.QuadPart ? size : length.QuadPart;
  if (SetFileInformationByHandle(H(handle), FileAllocationInfo, &room, sizeof room))
    return TRoom::kTaken;
  const DWORD error = GetLastError();
  // Only a full disk is a definite no; any other error leaves the question open.
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? TRoom::kNone
                                                                     : TRoom::kUnknown;
}

std::int64_t FreeSpace(THandle handle) {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetFinalPathNameByHandleW(H(handle), path, MAX_PATH, VOLUME_NAME_DOS);
  // A length above MAX_PATH is the size the buffer would have needed, so path holds no usable
  // name.
  if (length == 0 || length > MAX_PATH) return -1;
  wchar_t volume[MAX_PATH + 1];
  if (!GetVolumePathNameW(path, volume, MAX_PATH + 1)) return -1;
  ULARGE_INTEGER available{};
  // The first result counts what this user may still take, quotas included, not all free bytes on
  // the volume.
  if (!GetDiskFreeSpaceExW(volume, &available, nullptr, nullptr)) return -1;
  return static_cast<std::int64_t>(available.QuadPart);
}

const char* PathSeparators() {
  return "\\/";
}

bool UsesLongPathPrefixes() {
  return true;
}

}  // namespace fendrel::os
