#include <sys/mman.h>

#include <new>

#include "platform/os_memory.h"

namespace fendrel::os {

void* AllocateLargeBlock(std::size_t size) {
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, not null.
  if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(block, size, MADV_HUGEPAGE);
#endif
  return block;
}

void PopulateLargeBlock(void* block, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  // Older kernels refuse it; their pages come when they are first written.
  ::madvise(block, size, MADV_POPULATE_WRITE);
#endif
}

void FreeLargeBlock(void* block, std::size_t size) {
  ::munmap(block, size);
}

}  // namespace fendrel::os
