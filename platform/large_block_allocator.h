// An allocator for vectors that grow by the million items: their storage comes from the
// system's large blocks, which it may back with large pages. A vector of small items written
// one at a time into fresh pages otherwise takes a page fault every few hundred items, and
// two where an item's bit fields are read before they are written (the zero page, then its
// copy, which a process of several threads pays for on every core it ran on).
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "platform/os_memory.h"

namespace fendrel {

template <typename T>
class TLargeBlockAllocator {
 public:
  using value_type = T;

  TLargeBlockAllocator() = default;
  template <typename U>
  explicit TLargeBlockAllocator(const TLargeBlockAllocator<U>& /*other*/) {}

  T* allocate(std::size_t count) {
    if (count > kMostItems) throw std::bad_alloc();
    if (IsLarge(count)) return static_cast<T*>(os::AllocateLargeBlock(count * sizeof(T)));
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* items, std::size_t count) {
    if (IsLarge(count))
      os::FreeLargeBlock(items, count * sizeof(T));
    else
      std::allocator<T>().deallocate(items, count);
  }

  friend bool operator==(const TLargeBlockAllocator&, const TLargeBlockAllocator&) { return true; }

 private:
  static constexpr std::size_t kMostItems = static_cast<std::size_t>(-1) / sizeof(T);
  static bool IsLarge(std::size_t count) { return count * sizeof(T) >= os::kLargeBlockSize; }
};

}  // namespace fendrel
