#include "platform/block_maker.h"

#include <new>

#include "platform/os_memory.h"

namespace fendrel {
namespace {

// Writing to each page has the system give it now, on this thread.
void* MadeBlock() {
  void* block = os::AllocateLargeBlock(os::kLargeBlockSize);
  constexpr std::size_t kPage = 4096;
  auto* bytes = static_cast<volatile char*>(block);
  for (std::size_t at = 0; at < os::kLargeBlockSize; at += kPage) bytes[at] = 0;
  return block;
}

}  // namespace

TBlockMaker::TBlockMaker() : maker_([this] { MakeEach(); }) {}

TBlockMaker::~TBlockMaker() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  maker_.join();
  if (ready_) os::FreeLargeBlock(ready_, os::kLargeBlockSize);
}

void* TBlockMaker::Take() {
  void* block = nullptr;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    block = ready_;
    ready_ = nullptr;
  }
  changed_.notify_all();
  return block ? block : os::AllocateLargeBlock(os::kLargeBlockSize);
}

void TBlockMaker::MakeEach() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !ready_ || stopping_; });
    if (stopping_) return;
    lock.unlock();
    void* block = nullptr;
    try {
      block = MadeBlock();
    } catch (const std::bad_alloc&) {
      // Take makes its own then, and says so if it cannot either.
    }
    lock.lock();
    if (!block) {
      changed_.wait(lock, [this] { return stopping_; });
      return;
    }
    ready_ = block;
  }
}

}  // namespace fendrel
