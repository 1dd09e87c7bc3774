// Standard output, written in large pieces. A write that fails (a full disk, a closed pipe)
// ends the run: the listing would be cut short without anybody knowing.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace fendrel::cli {

// The pieces are written by a thread of their own while the next one is made: through a pipe,
// writing a large listing takes about as long as making it, and the machine has a core for each.
class TListingOutput {
 public:
  static constexpr std::size_t kFlushAt = 1 << 20;

  TListingOutput() { buffer_.reserve(kFlushAt + 4096); }
  ~TListingOutput();
  TListingOutput(const TListingOutput&) = delete;
  TListingOutput& operator=(const TListingOutput&) = delete;

  std::string& Buffer() { return buffer_; }
  // After a piece is added: hands the buffer on once it is large. False once a write has
  // failed; the reason is then on standard error.
  bool Added() { return buffer_.size() < kFlushAt || Flush(); }
  bool Flush();
  // Waits for every write, standard output's own buffer included. False as for Added.
  bool Finish();

 private:
  void WriteEach();
  // Waits until the piece handed on is written; lock holds mutex_.
  bool WaitWritten(std::unique_lock<std::mutex>& lock);
  bool Failed(int error);

  std::string buffer_;
  std::string writing_;  // the piece the writer has, while pending_
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
  bool stopping_ = false;
  int writeError_ = -1;  // errno of the write that failed, or -1
  bool reported_ = false;
};

}  // namespace fendrel::cli
