// Large blocks made ahead on a thread of their own, their pages already given by the system:
// filling a block of fresh memory costs as much again in the system's clearing of its pages,
// which a spare core can do for the block that comes next.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace fendrel {

class TBlockMaker {
 public:
  TBlockMaker();
  ~TBlockMaker();
  TBlockMaker(const TBlockMaker&) = delete;
  TBlockMaker& operator=(const TBlockMaker&) = delete;

  // A block of os::kLargeBlockSize bytes, zeroed, to be freed with os::FreeLargeBlock: the one
  // made ahead when it is ready, otherwise one made now. The next is then made ahead.
  void* Take();

 private:
  void MakeEach();

  std::mutex mutex_;
  std::condition_variable changed_;
  void* ready_ = nullptr;
  bool stopping_ = false;
  std::thread maker_;
};

}  // namespace fendrel
