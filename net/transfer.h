// What a remote reading has done so far, and whether it is to stop: shared with whoever shows
// its progress (the window) or ends it (Cancel).
#pragma once

#include <atomic>
#include <cstdint>

namespace fendrel {

struct TTransfer {
  std::atomic<std::uint64_t> bytes{0};
  // What the reading will have read once the directory is walked, when the reader has said
  // where it is; 0 until then.
  std::atomic<std::uint64_t> expected{0};
  std::atomic<int> requests{0};
  std::atomic<bool> cancelled{false};
};

}  // namespace fendrel
