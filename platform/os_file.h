// The operating system's file services, one function per call the upper layers need. The POSIX
// form lives in os_file_posix.cpp, the Windows form in os_file_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_handle.h"
#include "platform/handle.h"

namespace fendrel::os {

// Opens an existing file for reading while others may read it but not write it. Returns
// no handle on failure and leaves the system's error code in *error.
TFileHandle OpenForSharedRead(const std::string& utf8Name, int* error);
// Only the handle owner calls this.
void CloseFile(THandle handle);
// A new file for bytes to be written and read back, in the system's folder for temporary files
// and named by no one: the system deletes it when it is closed, however the program ends (on
// POSIX it has no name from the start; on Windows it is deleted on close). Returns no handle
// on failure and leaves the system's error code in *error.
TFileHandle CreateSpoolFile(int* error);

// The file's length; -1 when it cannot be told.
std::int64_t FileSize(THandle handle);
// The new position, or -1 when the system refuses the target (a negative one); the position
// stays where it was then.
std::int64_t Seek(THandle handle, std::int64_t offset, TSeekOrigin origin);
// One read of at most count bytes; 0 when nothing arrived, also on failure.
std::size_t ReadOnce(THandle handle, void* buffer, std::size_t count);

// Writes every byte (and flushes them to the medium); false when that fails.
bool WriteAll(THandle handle, const void* data, std::size_t size);

// One read of at most count bytes from offset; 0 at the end, also on failure.
std::size_t ReadAt(THandle handle, std::int64_t offset, void* buffer, std::size_t count);
// Writes every byte at offset, without flushing; false when that fails.
bool WriteAt(THandle handle, std::int64_t offset, const void* data, std::size_t size);
// Flushes what was written to the medium.
bool SyncFile(THandle handle);
// Cuts or extends the file to size bytes.
bool SetFileSize(THandle handle, std::int64_t size);

// Whether the room for size bytes could be taken before anything is written.
enum class TRoom { kTaken, kNone, kUnknown };
// Takes the disk space for the first size bytes without changing the file's length.
TRoom ReserveRoom(THandle handle, std::int64_t size);
// The bytes still free on the file's volume for this process; -1 when it cannot be told.
std::int64_t FreeSpace(THandle handle);
// The characters that separate a path's parts: "/" on POSIX, "\" and "/" on Windows.
const char* PathSeparators();

// Whether names handed to the system take the "\\?\" long-path prefixes.
bool UsesLongPathPrefixes();

}  // namespace fendrel::os
