#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os_file.h"

namespace fendrel::os {

TFileHandle OpenForSharedRead(const std::string& utf8Name, int* error) {
  // O_NONBLOCK keeps a FIFO from blocking the open until a writer appears; it has no effect on
  // regular files. POSIX has no share modes, so "others may not write" cannot be asked for here.
  TFileHandle file(::open(utf8Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) {
    *error = errno;
    return file;
  }
  struct stat st {};
  if (::fstat(static_cast<int>(file.Get()), &st) != 0 || S_ISDIR(st.st_mode)) {
    // Windows refuses to open a directory as a file; do the same.
    *error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    return TFileHandle();
  }
  // Reads of a pipe wait for its bytes, as they do on Windows.
  const int flags = ::fcntl(static_cast<int>(file.Get()), F_GETFL);
  if (flags >= 0) ::fcntl(static_cast<int>(file.Get()), F_SETFL, flags & ~O_NONBLOCK);
  return file;
}

TFileHandle CreateSpoolFile(int* error) {
  const char* folder = std::getenv("TMPDIR");
  const std::string directory = folder && *folder ? folder : "/tmp";
#ifdef O_TMPFILE
  TFileHandle file(::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (file) return file;
#endif
  // Without O_TMPFILE (another file system, another system): a name of its own, taken away
  // at once.
  std::string pattern = directory + "/fendrel-spool-XXXXXX";
  TFileHandle named(::mkstemp(pattern.data()));
  if (!named) {
    *error = errno;
    return named;
  }
  ::unlink(pattern.c_str());
  ::fcntl(static_cast<int>(named.Get()), F_SETFD, FD_CLOEXEC);
  return named;
}

void CloseFile(THandle handle) {
  if (handle != kInvalidHandle) ::close(static_cast<int>(handle));
}

std::int64_t FileSize(THandle handle) {
  struct stat st {};
  if (::fstat(static_cast<int>(handle), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t Seek(THandle handle, std::int64_t offset, TSeekOrigin origin) {
  off_t result = ::lseek(static_cast<int>(handle), static_cast<off_t>(offset),
                         origin == TSeekOrigin::soBeginning ? SEEK_SET : SEEK_CUR);
  return result < 0 ? -1 : static_cast<std::int64_t>(result);
}

std::size_t ReadOnce(THandle handle, void* buffer, std::size_t count) {
  // A larger request is cut to INT_MAX, so a caller that needs all of it must loop, as
  // THandleStream::Read does.
  if (count > static_cast<std::size_t>(INT_MAX)) count = INT_MAX;
  for (;;) {
    ssize_t got = ::read(static_cast<int>(handle), buffer, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    // EINTR means a signal arrived before any data, so the read is repeated rather than taken for
    // the end.
    if (errno != EINTR) return 0;
  }
}

bool WriteAll(THandle handle, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  // write may take only part of the bytes; the pointer and the remaining size advance by what was
  // taken.
  while (size > 0) {
    const ssize_t done = ::write(static_cast<int>(handle), bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  // fsync gives EINVAL for descriptors that cannot be synchronised, such as pipes; that counts as
  // success because there is nothing to flush.
  return ::fsync(static_cast<int>(handle)) == 0 || errno == EINVAL;
}

std::size_t ReadAt(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
  if (count > static_cast<std::size_t>(INT_MAX)) count = INT_MAX;
  for (;;) {
    const ssize_t got =
        ::pread(static_cast<int>(handle), buffer, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

bool WriteAt(THandle handle, std::int64_t offset, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t done =
        ::pwrite(static_cast<int>(handle), bytes, size, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    // The offset moves with the pointer, so a partial write continues exactly where it stopped.
    offset += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool SyncFile(THandle handle) {
  return ::fsync(static_cast<int>(handle)) == 0 || errno == EINVAL;
}

bool SetFileSize(THandle handle, std::int64_t size) {
  return ::ftruncate(static_cast<int>(handle), static_cast<off_t>(size)) == 0;
}

TRoom ReserveRoom(THandle handle, std::int64_t size) {
  if (size <= 0) return TRoom::kTaken;
#ifdef __linux__
  // KEEP_SIZE: the blocks are taken but the length stays, so the old content still reads whole.
  if (::fallocate(static_cast<int>(handle), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
    return TRoom::kTaken;
  // Disk full, quota reached and file too large are definite refusals; other errors leave the
  // answer open, and RoomFor then compares free space.
  if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return TRoom::kNone;
#endif
  return TRoom::kUnknown;  // ext2, NFS and others take no reservation
}

std::int64_t FreeSpace(THandle handle) {
  struct statvfs fs {};
  if (::fstatvfs(static_cast<int>(handle), &fs) != 0) return -1;
  // f_bavail counts the blocks open to unprivileged processes, in units of f_frsize: 1000 blocks
  // of 4096 bytes give 4096000.
  return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

const char* PathSeparators() {
  return "/";
}

bool UsesLongPathPrefixes() {
  return false;
}

}  // namespace fendrel::os
