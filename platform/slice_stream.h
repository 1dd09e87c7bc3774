// Bytes [start, start + length) of another stream as a stream of their own, from position 0 to
// length: a stored entry of an archive read as the archive it holds, without a copy. Reads
// never reach past the slice, and what the reader announces it will read is announced to the
// stream below at its own places, so that a stream read by round trips merges them as it
// merges its own.
#pragma once

#include "platform/stream.h"

namespace fendrel {

class TSliceStream : public TStream {
 public:
  // range lies inside base, which outlives the slice.
  TSliceStream(TStream& base, TByteRange range) : base_(base), range_(range) {}

  std::int64_t Size() const override { return range_.length; }
  std::int64_t Position() const override { return position_; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  void WillRead(TByteRange run) override;
  void WillReadPlaces(std::span<const TByteRange> places) override;
  bool ReadsInRoundTrips() const override { return base_.ReadsInRoundTrips(); }
  std::size_t Ahead(std::int64_t position, std::size_t wanted) override;
  // The stream below is finished by whoever opened it.
  void Finish() override {}

 private:
  // A range of the slice as a range of the stream below, cut to the slice.
  TByteRange Below(TByteRange range) const;

  TStream& base_;
  TByteRange range_;
  std::int64_t position_ = 0;
};

}  // namespace fendrel
