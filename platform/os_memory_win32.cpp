/*
 * Reserves and commits zeroed pages in one call.
 */
#include <windows.h>

#include <new>

#include "platform/os_memory.h"

namespace fendrel::os {

void* AllocateLargeBlock(std::size_t size) {
  void* block = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeLargeBlock(void* block, std::size_t /*size*/) {
  // MEM_RELEASE requires a size of 0 and frees the whole reservation.
  VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace fendrel::os
