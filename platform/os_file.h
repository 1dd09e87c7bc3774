// The operating system's file services, one function per call the upper layers need. The POSIX
// form lives in os_file_posix.cpp, the Windows form in os_file_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/handle.h"

namespace fendrel::os {

enum class SeekOrigin { Begin, Current };

// Opens an existing file for reading while others may read it but not write it. Returns
// kInvalidHandle on failure and leaves the system's error code in *error.
THandle OpenForSharedRead(const std::string& utf8Name, int* error);
void CloseFile(THandle handle);

// The file's length; -1 when it cannot be told.
std::int64_t FileSize(THandle handle);
// The new position, or -1 when the system refuses the target (a negative one); the position
// stays where it was then.
std::int64_t Seek(THandle handle, std::int64_t offset, SeekOrigin origin);
// One read of at most count bytes; 0 when nothing arrived, also on failure.
std::size_t ReadOnce(THandle handle, void* buffer, std::size_t count);

// Whether names handed to the system take the "\\?\" long-path prefixes.
bool UsesLongPathPrefixes();

}  // namespace fendrel::os
