// The arena's pieces stay where they were put and hold what was written to them, through
// rewinding, adopting another arena's blocks and blocks made ahead on another thread.
#include "platform/block_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace fendrel {
namespace {

// Pieces of many sizes, some larger than a block, each filled with its own byte.
std::vector<std::pair<char*, std::size_t>> Fill(TBlockArena& arena, int count, char first) {
  std::vector<std::pair<char*, std::size_t>> pieces;
  for (int i = 0; i < count; ++i) {
    const std::size_t size = i % 499 == 0 ? 3 * 1024 * 1024 + i : 1 + (i * 7919) % 20000;
    auto* piece = static_cast<char*>(arena.Allocate(size, i % 2 ? 8 : 1));
    std::memset(piece, static_cast<char>(first + i % 50), size);
    pieces.emplace_back(piece, size);
  }
  return pieces;
}

void ExpectFilled(const std::vector<std::pair<char*, std::size_t>>& pieces, char first) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto [piece, size] = pieces[i];
    const std::string expected(size, static_cast<char>(first + static_cast<int>(i) % 50));
    ASSERT_EQ(std::string(piece, size), expected) << "piece " << i;
  }
}

TEST(BlockArenaTest, PiecesKeepTheirBytes) {
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "blocks made ahead" : "blocks made when needed");
    TBlockArena arena;
    if (ahead) arena.MakeBlocksAhead();
    const auto first = Fill(arena, 2000, 'A');
    TBlockArena other;
    const auto adopted = Fill(other, 500, 'a');
    arena.Adopt(other);
    other.Release();  // has nothing left to free
    const auto more = Fill(arena, 500, '0');
    ExpectFilled(first, 'A');
    ExpectFilled(adopted, 'a');
    ExpectFilled(more, '0');
    // Rewound, the arena hands out pieces again; a fresh one is zeroed as the system gives it.
    arena.Rewind();
    const auto again = Fill(arena, 300, 'k');
    ExpectFilled(again, 'k');
  }
}

}  // namespace
}  // namespace fendrel
