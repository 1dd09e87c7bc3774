#include "zip/read_ahead.h"

#include "platform/exceptions.h"
#include "platform/messages.h"

namespace fendrel {

void SeekOrFailRead(THandleStream& stream, std::int64_t position) {
  if (stream.Seek(position, TSeekOrigin::soBeginning) != position) throw EReadError(kSReadError);
}

TReadAhead::TReadAhead(THandleStream& stream, std::size_t capacity)
    : stream_(stream), buffer_(capacity) {}

const std::uint8_t* TReadAhead::Take(std::size_t count) {
  if (count == 0) return buffer_.data();
  const bool inBuffer =
      position_ >= bufferStart_ &&
      static_cast<std::uint64_t>(position_ - bufferStart_) + count <= bufferLength_;
  if (!inBuffer) Refill(count);
  const std::uint8_t* bytes = buffer_.data() + (position_ - bufferStart_);
  position_ += static_cast<std::int64_t>(count);
  return bytes;
}

void TReadAhead::Refill(std::size_t atLeast) {
  bufferStart_ = position_;
  bufferLength_ = 0;
  SeekOrFailRead(stream_, position_);
  bufferLength_ = stream_.Read(buffer_.data(), buffer_.size());
  if (bufferLength_ < atLeast) throw EReadError(kSReadError);
}

}  // namespace fendrel
