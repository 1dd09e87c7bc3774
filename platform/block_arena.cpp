#include "platform/block_arena.h"

#include <cstdint>

#include "platform/os_memory.h"

namespace fendrel {

void* TBlockArena::Allocate(std::size_t size, std::size_t alignment) {
  auto aligned = [&](char* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return p + ((~at + 1) & (alignment - 1));
  };
  char* at = next_ ? aligned(next_) : nullptr;
  if (!at || static_cast<std::size_t>(end_ - at) < size) {
    const std::size_t blockSize = size + alignment > os::kLargeBlockSize
                                      ? (size + alignment + os::kLargeBlockSize - 1) /
                                            os::kLargeBlockSize * os::kLargeBlockSize
                                      : os::kLargeBlockSize;
    char* memory = static_cast<char*>(os::AllocateLargeBlock(blockSize));
    try {
      blocks_.push_back({memory, blockSize});
    } catch (...) {
      os::FreeLargeBlock(memory, blockSize);
      throw;
    }
    end_ = memory + blockSize;
    at = aligned(memory);
  }
  next_ = at + size;
  return at;
}

void TBlockArena::Release() {
  for (const Block& b : blocks_) os::FreeLargeBlock(b.memory, b.size);
  blocks_.clear();
  next_ = end_ = nullptr;
}

}  // namespace fendrel
