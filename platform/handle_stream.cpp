/*
 * Passes size, position and seek calls straight to the os functions, and builds full-length reads
 * by repeating single system reads.
 */
#include "platform/handle_stream.h"

#include "platform/exceptions.h"
#include "platform/messages.h"
#include "platform/os_file.h"

namespace fendrel {

std::int64_t THandleStream::Size() const {
  return os::FileSize(handle_);
}

std::int64_t THandleStream::Position() const {
  return os::Seek(handle_, 0, TSeekOrigin::soCurrent);
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  return os::Seek(handle_, offset, origin);
}

std::size_t THandleStream::Read(void* buffer, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::size_t got = os::ReadOnce(handle_, bytes + done, count - done);
    // Zero means end of data or a failed read, so callers see both as a short count.
    if (got == 0) break;
    done += got;
  }
  return done;
}

void TStream::ReadBuffer(void* buffer, std::size_t count) {
  if (count == 0) return;
  // An exact read: a short count throws, though the bytes that arrived stay in buffer.
  if (Read(buffer, count) != count) throw EReadError(kSReadError);
}

}  // namespace fendrel
