// The progress rule every answer is held to, the same around libcurl and WinHTTP: in each
// window of limits.stallSeconds, headers and body together must bring limits.leastBytes, or
// the answer is given up. A library's own timeouts restart with every byte, so a server that
// sends a byte now and then would hold a reading for ever.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace fendrel {

enum class TProgress { kEnough, kNothing, kTooLittle };

class TProgressWatch {
 public:
  using TClock = std::chrono::steady_clock;

  TProgressWatch(int windowSeconds, std::uint64_t leastBytes)
      : window_(std::chrono::seconds(windowSeconds)), leastBytes_(leastBytes) {}

  // A new answer: its first window starts at from (later than now while connecting, which has
  // its own limit).
  void Start(TClock::time_point from) {
    windowStart_.store(from.time_since_epoch().count());
    windowBytes_.store(0);
    anyBytes_.store(false);
  }
  // May be called from the transfer's thread while another checks.
  void Received(std::uint64_t bytes) {
    windowBytes_.fetch_add(bytes, std::memory_order_relaxed);
    if (bytes > 0) anyBytes_.store(true, std::memory_order_relaxed);
  }
  // Whether the window that ended by now brought enough; each full window starts the next.
  TProgress Check(TClock::time_point now) {
    const TClock::time_point start{TClock::duration(windowStart_.load())};
    if (now - start < window_) return TProgress::kEnough;
    const std::uint64_t got = windowBytes_.exchange(0);
    windowStart_.store(now.time_since_epoch().count());
    if (got >= leastBytes_) return TProgress::kEnough;
    return anyBytes_.load() ? TProgress::kTooLittle : TProgress::kNothing;
  }
  // Whether any byte of the answer came at all.
  bool AnyBytes() const { return anyBytes_.load(); }

 private:
  TClock::duration window_;
  std::uint64_t leastBytes_;
  std::atomic<TClock::rep> windowStart_{0};
  std::atomic<std::uint64_t> windowBytes_{0};
  std::atomic<bool> anyBytes_{false};
};

}  // namespace fendrel
