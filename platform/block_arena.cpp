#include "platform/block_arena.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/os_memory.h"

namespace fendrel {

#ifdef FENDREL_HEAP_BLOCKS

// The sanitizer builds give every piece an allocation of its own, zeroed like the system's
// blocks: AddressSanitizer then sees a write past any piece, and LeakSanitizer an arena that
// is never released. A block's size field holds the piece's alignment here.
void* TBlockArena::Allocate(std::size_t size, std::size_t alignment) {
  void* piece = ::operator new(size > 0 ? size : 1, std::align_val_t(alignment));
  std::memset(piece, 0, size);
  try {
    blocks_.push_back({static_cast<char*>(piece), alignment});
  } catch (...) {
    ::operator delete(piece, std::align_val_t(alignment));
    throw;
  }
  return piece;
}

void TBlockArena::Release() {
  for (const Block& b : blocks_) ::operator delete(b.memory, std::align_val_t(b.size));
  blocks_.clear();
}

void TBlockArena::Rewind() {
  Release();
}

void TBlockArena::MakeBlocksAhead() {}

void TBlockArena::Adopt(TBlockArena& other) {
  blocks_.insert(blocks_.end(), other.blocks_.begin(), other.blocks_.end());
  other.blocks_.clear();
}

#else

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
    char* memory = static_cast<char*>(maker_ && blockSize == os::kLargeBlockSize
                                          ? maker_->Take()
                                          : os::AllocateLargeBlock(blockSize));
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

void TBlockArena::MakeBlocksAhead() {
  if (!maker_) maker_ = std::make_unique<TBlockMaker>();
}

void TBlockArena::Adopt(TBlockArena& other) {
  // Pieces still come from this arena's last block of its own: the adopted ones go in front.
  blocks_.insert(blocks_.begin(), other.blocks_.begin(), other.blocks_.end());
  other.blocks_.clear();
  other.next_ = other.end_ = nullptr;
}

void TBlockArena::Rewind() {
  if (blocks_.empty()) return;
  for (std::size_t i = 1; i < blocks_.size(); ++i)
    os::FreeLargeBlock(blocks_[i].memory, blocks_[i].size);
  blocks_.resize(1);
  next_ = blocks_[0].memory;
  end_ = next_ + blocks_[0].size;
}

#endif

}  // namespace fendrel
