#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace fendrel {

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == TSeekOrigin::soBeginning ? 0 : position_;
  // As a file's handle does: a place past the end may be sought, one before the start not.
  if (offset > std::numeric_limits<std::int64_t>::max() - base) return -1;
  const std::int64_t target = base + offset;
  if (target < 0) return -1;
  position_ = target;
  return position_;
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  if (position_ >= Size()) return 0;
  const std::size_t from = static_cast<std::size_t>(position_);
  const std::size_t taken = std::min(count, bytes_.size() - from);
  if (taken > 0) std::memcpy(buffer, bytes_.data() + from, taken);
  position_ += static_cast<std::int64_t>(taken);
  return taken;
}

}  // namespace fendrel
