// Memory handed out in pieces from large blocks and given back all at once: the entries of one
// directory and their names are made together and freed together.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/block_maker.h"

namespace fendrel {

class TBlockArena {
 public:
  TBlockArena() = default;
  TBlockArena(const TBlockArena&) = delete;
  TBlockArena& operator=(const TBlockArena&) = delete;
  ~TBlockArena() { Release(); }

  // size bytes aligned to alignment (a power of two, at most 64).
  void* Allocate(std::size_t size, std::size_t alignment);
  void Release();
  // Gives back every piece but keeps the first block for the pieces that follow: memory for
  // one thing at a time, made again and again, stays the same few pages.
  void Rewind();
  // Takes other's blocks, which then live as long as this arena's own; other is left empty.
  void Adopt(TBlockArena& other);
  // From now on the next block is made ahead on a thread of its own while this one fills: for
  // memory that grows by the hundred megabytes on a machine with a core to spare.
  void MakeBlocksAhead();

 private:
  struct Block {
    char* memory;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  [[maybe_unused]] std::unique_ptr<TBlockMaker> maker_;
  // The free part of the last block (unused where every piece is a heap allocation).
  [[maybe_unused]] char* next_ = nullptr;
  [[maybe_unused]] char* end_ = nullptr;
};

}  // namespace fendrel
