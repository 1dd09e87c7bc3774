// A stream over an operating-system file handle. Every operation goes straight to the system,
// unbuffered. The stream does not own its handle; a derived class that opens one closes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handle.h"

namespace fendrel {

class THandleStream {
 public:
  explicit THandleStream(THandle handle) : handle_(handle) {}
  THandleStream(const THandleStream&) = delete;
  THandleStream& operator=(const THandleStream&) = delete;
  virtual ~THandleStream() = default;

  THandle Handle() const { return handle_; }

  // The file's length; the position is left where it was.
  std::int64_t Size() const;
  std::int64_t Position() const;
  // Returns the new position, or -1 when the target is refused (negative): the position stays.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin);
  std::int64_t Seek32(std::int32_t distance) { return Seek(distance, TSeekOrigin::soCurrent); }

  // Reads until count bytes have arrived or a read delivers nothing; returns the bytes read.
  std::size_t Read(void* buffer, std::size_t count);
  // Reads exactly count bytes, raising EReadError "Stream read error" when fewer arrive.
  void ReadBuffer(void* buffer, std::size_t count);

 protected:
  THandle handle_;
};

}  // namespace fendrel
