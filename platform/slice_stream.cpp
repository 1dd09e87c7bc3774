/*
 * Serves a window of a base stream by adding the window's start to a position of its own. Reads
 * and look-ahead are capped at what is left of the window, while announced ranges pass through
 * Below, which shifts and cuts them. The base's own position is moved by reading and not put back.
 */
#include "platform/slice_stream.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace fendrel {

std::int64_t TSliceStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0 : position_;
  // As a file's handle does: a place past the end may be sought, one before the start not.
  if (offset > std::numeric_limits<std::int64_t>::max() - base) return -1;
  const std::int64_t target = base + offset;
  if (target < 0) return -1;
  position_ = target;
  return position_;
}

std::size_t TSliceStream::Read(void* buffer, std::size_t count) {
  if (position_ >= range_.length) return 0;
  const auto left = static_cast<std::uint64_t>(range_.length - position_);
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
  // Nothing keeps the base in step with position_, so it is placed anew before each read; if it
  // lands elsewhere, the read gives 0 bytes.
  if (base_.Seek(range_.start + position_, TSeekOrigin::soBeginning) != range_.start + position_)
    return 0;
  const std::size_t read = base_.Read(buffer, wanted);
  position_ += static_cast<std::int64_t>(read);
  return read;
}

TByteRange TSliceStream::Below(TByteRange range) const {
  const std::int64_t start = std::clamp<std::int64_t>(range.start, 0, range_.length);
  // With a slice of start 100 and length 50, the range {40, 30} would end at 70, is cut to 50, and
  // comes out as {140, 10}.
  const std::int64_t end = std::clamp<std::int64_t>(
      range.start + std::max<std::int64_t>(range.length, 0), start, range_.length);
  return {range_.start + start, end - start};
}

void TSliceStream::WillRead(TByteRange run) {
  base_.WillRead(Below(run));
}

void TSliceStream::WillReadPlaces(std::span<const TByteRange> places) {
  std::vector<TByteRange> below;
  below.reserve(places.size());
  for (const TByteRange& place : places) below.push_back(Below(place));
  base_.WillReadPlaces(below);
}

std::size_t TSliceStream::Ahead(std::int64_t position, std::size_t wanted) {
  if (position < 0 || position >= range_.length) return 0;
  const auto left = static_cast<std::uint64_t>(range_.length - position);
  return base_.Ahead(range_.start + position,
                     static_cast<std::size_t>(std::min<std::uint64_t>(wanted, left)));
}

}  // namespace fendrel
