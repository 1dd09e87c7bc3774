#pragma once

#include <cstddef>

namespace fendrel::os {

// Large zeroed blocks straight from the system, for memory that grows by the million items:
// the system may back them with large pages, which saves most of the page faults.
inline constexpr std::size_t kLargeBlockSize = 2 * 1024 * 1024;
void* AllocateLargeBlock(std::size_t size);  // throws std::bad_alloc
void FreeLargeBlock(void* block, std::size_t size);
// Has the system give a large block's pages now, on this thread, as writing to each would, and
// without touching the bytes: another thread may write to them meanwhile. Nothing where the
// system cannot.
void PopulateLargeBlock(void* block, std::size_t size);

}  // namespace fendrel::os
