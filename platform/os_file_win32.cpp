#include <windows.h>

#include "platform/os_file.h"
#include "platform/win32_names.h"

namespace fendrel::os {
namespace {

HANDLE H(THandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}
THandle T(HANDLE handle) {
  return reinterpret_cast<THandle>(handle);
}

}  // namespace

TFileHandle OpenForSharedRead(const std::string& utf8Name, int* error) {
  const HANDLE h = CreateFileW(WideName(utf8Name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(GetLastError());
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
    if (!WriteFile(H(handle), bytes, chunk, &done, nullptr) || done == 0) return false;
    bytes += done;
    size -= done;
  }
  return FlushFileBuffers(H(handle)) != 0;
}

const char* PathSeparators() {
  return "\\/";
}

bool UsesLongPathPrefixes() {
  return true;
}

}  // namespace fendrel::os
