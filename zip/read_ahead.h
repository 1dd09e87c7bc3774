// Forward reading through the central directory in large blocks, so that a directory of a
// million headers costs a few hundred reads instead of millions. Only used inside one
// examination; a read that cannot be satisfied raises EReadError exactly like the stream's own
// exact read would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/stream.h"

namespace fendrel {

// Every place the reader seeks to is at or after the start of the file. A seek there that the
// system refuses all the same (an offset beyond what the file system allows) leaves the position
// where it was, and the read that follows would take the wrong bytes; a read at such a place
// could only come up short, so it fails as one: EReadError "Stream read error".
void SeekOrFailRead(TStream& stream, std::int64_t position);

class TReadAhead {
 public:
  // capacity must hold the largest single read asked for (a header plus a 65535-byte name).
  TReadAhead(TStream& stream, std::size_t capacity);

  void SeekTo(std::int64_t position) { position_ = position; }
  std::int64_t Position() const { return position_; }

  // Exactly count bytes at the current position, which then moves past them. The bytes stay
  // valid until the next call.
  const std::uint8_t* Take(std::size_t count);

 private:
  void Refill(std::size_t atLeast);

  TStream& stream_;
  std::size_t capacity_;
  std::vector<std::uint8_t> buffer_;  // grows up to capacity_ as the bytes are there
  std::int64_t bufferStart_ = 0;      // file position of buffer_[0]
  std::size_t bufferLength_ = 0;      // valid bytes in buffer_
  std::int64_t position_ = 0;
};

}  // namespace fendrel
