// A stream over bytes already in memory, which the caller keeps while the stream lives: an
// archive a test or a fuzz target made, read without a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/stream.h"

namespace fendrel {

class TMemoryStream : public TStream {
 public:
  explicit TMemoryStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t Position() const override { return position_; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::size_t Read(void* buffer, std::size_t count) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

}  // namespace fendrel
