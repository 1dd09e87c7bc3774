// A stream over an operating-system file handle. Every operation goes straight to the system,
// unbuffered. The stream does not own its handle; a derived class that opens one closes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handle.h"
#include "platform/stream.h"

namespace fendrel {

class THandleStream : public TStream {
 public:
  explicit THandleStream(THandle handle) : handle_(handle) {}

  THandle Handle() const { return handle_; }

  std::int64_t Size() const override;
  std::int64_t Position() const override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  // Reads until count bytes have arrived or a read delivers nothing.
  std::size_t Read(void* buffer, std::size_t count) override;

 protected:
  THandle handle_;
};

}  // namespace fendrel
