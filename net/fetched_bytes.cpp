/*
 * Keeps one block of fixed capacity that Append fills from the front; large_ remembers which
 * allocator made it, so that Release gives it back to the same one.
 */
#include "net/fetched_bytes.h"

#include <cstring>
#include <utility>

#include "platform/os_memory.h"

namespace fendrel {
namespace {

constexpr std::size_t kLargeFrom = 1024 * 1024;

}  // namespace

TFetchedBytes::TFetchedBytes(std::size_t capacity) : capacity_(capacity) {
  if (capacity == 0) return;
  large_ = capacity >= kLargeFrom;
  data_ = large_ ? static_cast<std::uint8_t*>(os::AllocateLargeBlock(capacity))
                 : new std::uint8_t[capacity];
}

TFetchedBytes::~TFetchedBytes() {
  Release();
}

// Leaves size_ and capacity_ stale: its callers either end the object or overwrite both.
void TFetchedBytes::Release() {
  if (!data_) return;
  if (large_)
    os::FreeLargeBlock(data_, capacity_);
  else
    delete[] data_;
  data_ = nullptr;
}

TFetchedBytes::TFetchedBytes(TFetchedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      large_(other.large_) {}

TFetchedBytes& TFetchedBytes::operator=(TFetchedBytes&& other) noexcept {
  // Without this, a self-move would free the block it is about to take.
  if (this == &other) return *this;
  Release();
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  large_ = other.large_;
  return *this;
}

bool TFetchedBytes::Append(const char* bytes, std::size_t count) {
  // Written as a subtraction because size_ + count could wrap; size_ never exceeds capacity_, so
  // this cannot.
  if (count > capacity_ - size_) return false;
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
  return true;
}

}  // namespace fendrel
