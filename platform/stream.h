// A seekable byte stream: a file through its handle, or an archive on a web server read by
// ranges. The reader and the check read through this and never learn which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/handle.h"

namespace fendrel {

// Bytes [start, start + length) of a stream.
struct TByteRange {
  std::int64_t start = 0;
  std::int64_t length = 0;
};

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // The stream's length; the position is left where it was.
  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  // Returns the new position, or -1 when the target is refused (negative): the position stays.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  std::int64_t Seek32(std::int32_t distance) { return Seek(distance, TSeekOrigin::soCurrent); }

  // Reads until count bytes have arrived or the stream ends; returns the bytes read.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Reads exactly count bytes, raising EReadError "Stream read error" when fewer arrive.
  void ReadBuffer(void* buffer, std::size_t count);

  // What the reader is about to read, so that a stream whose every read costs a round trip can
  // fetch it in few: one run read front to back, or places read in the order given. A file
  // ignores both.
  virtual void WillRead(TByteRange /*run*/) {}
  virtual void WillReadPlaces(std::span<const TByteRange> /*places*/) {}
  // Whether every read costs a round trip (a web server's file): only then is telling it what
  // comes worth the memory it takes.
  virtual bool ReadsInRoundTrips() const { return false; }
  // How many of the wanted bytes from position a read can take without a round trip of its
  // own; a stream read by round trips fetches here what it would for a read at position. A
  // reader that reads ahead takes no more than this, or than it needs.
  virtual std::size_t Ahead(std::int64_t /*position*/, std::size_t wanted) { return wanted; }
  // The reading is over. A stream whose reads could not all be tied to one file (a web
  // server's that names it by no validator) checks here that it read one, and raises when not.
  virtual void Finish() {}
};

}  // namespace fendrel
