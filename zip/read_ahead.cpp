#include "zip/read_ahead.h"

#include <algorithm>

#include "platform/exceptions.h"
#include "platform/messages.h"

namespace fendrel {

void SeekOrFailRead(TStream& stream, std::int64_t position) {
  if (stream.Seek(position, TSeekOrigin::soBeginning) != position) throw EReadError(kSReadError);
}

TReadAhead::TReadAhead(TStream& stream, std::size_t capacity)
    : stream_(stream), capacity_(capacity) {}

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
  // Reading on from where the buffer ended fills it; a jump far ahead (local headers between
  // large files) reads a little, or each jump would cost the whole buffer.
  constexpr std::size_t kJumpRead = 16 * 1024;
  const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(bufferLength_);
  const bool onward =
      position_ >= bufferStart_ && position_ - bufferEnd <= static_cast<std::int64_t>(capacity_);
  const std::size_t wanted =
      onward || bufferLength_ == 0 ? capacity_ : std::min(capacity_, std::max(atLeast, kJumpRead));
  bufferStart_ = position_;
  bufferLength_ = 0;
  SeekOrFailRead(stream_, position_);
  // Room for the bytes there are, not for the whole capacity: a small archive is read whole
  // without a quarter megabyte cleared for it.
  const std::uint64_t left =
      static_cast<std::uint64_t>(std::max<std::int64_t>(0, stream_.Size() - position_));
  const std::size_t count = std::max<std::size_t>(
      atLeast, std::min<std::uint64_t>(stream_.Ahead(position_, wanted), left));
  if (buffer_.size() < count) buffer_.resize(count);
  bufferLength_ = stream_.Read(buffer_.data(), count);
  if (bufferLength_ < atLeast) throw EReadError(kSReadError);
}

}  // namespace fendrel
