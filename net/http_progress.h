// The rules of time every answer is held to, the same around libcurl and WinHTTP. A library's
// own timeouts restart with every byte, so a server that sends a byte now and then would hold a
// reading for ever; and one that sends bytes without end (headers, trailers) would hold it for
// as long as the machine takes to refuse them, which is no rule at all.
//   - The progress rule: in each window of limits.stallSeconds, headers and body together must
//     bring limits.leastBytes.
//   - The deadlines: the status line and headers must all be in within limits.headSeconds of the
//     request going out, and once the body's last byte has come, the answer must end (trailers
//     and all) within as long again.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace fendrel {

enum class TProgress { kEnough, kNothing, kTooLittle, kHeadLate, kTailLate };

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

// The deadlines of one answer; used on the transfer's own thread only.
class TAnswerDeadline {
 public:
  using TClock = std::chrono::steady_clock;

  explicit TAnswerDeadline(int seconds) : allowed_(std::chrono::seconds(seconds)) {}

  // A new request: nothing is due while it connects, which has a limit of its own.
  void Reset() { what_ = TProgress::kEnough; }
  // The request went out at this moment: its status line and headers are due.
  void Sent(TClock::time_point at) {
    due_ = at + allowed_;
    what_ = TProgress::kHeadLate;
  }
  // The final answer's headers are in (an interim answer's are not): nothing is due until the
  // body ends.
  void HeadIn() { what_ = TProgress::kEnough; }
  // The body's last byte has come (or its trailers begin): the answer's end is due.
  void BodyIn(TClock::time_point now) {
    if (what_ == TProgress::kTailLate) return;
    due_ = now + allowed_;
    what_ = TProgress::kTailLate;
  }
  // kEnough, or what came late.
  TProgress Check(TClock::time_point now) const {
    return what_ != TProgress::kEnough && now >= due_ ? what_ : TProgress::kEnough;
  }

 private:
  TClock::duration allowed_;
  TClock::time_point due_{};
  TProgress what_ = TProgress::kEnough;
};

}  // namespace fendrel
