// Standard output, written in large pieces. A write that fails (a full disk, a closed pipe)
// ends the run: the listing would be cut short without anybody knowing.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace fendrel::cli {

// Where a form writes one archive's output: pieces of bytes, handed on once large, and the
// messages for standard error in their place among them.
class TOutput {
 public:
  static constexpr std::size_t kFlushAt = 1 << 20;

  TOutput() = default;
  virtual ~TOutput() = default;
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  std::string& Buffer() { return buffer_; }
  // After a piece is added: hands the buffer on once it is large. False once a write has
  // failed; the reason is then on standard error.
  bool Added() { return buffer_.size() < kFlushAt || Flush(); }
  virtual bool Flush() = 0;
  // One line for standard error, its line end added: after what was written before it.
  virtual void Diagnostic(std::string_view line) = 0;

 protected:
  std::string buffer_;
};

// Standard output itself. The pieces are written by a thread of their own while the next one
// is made: through a pipe, writing a large listing takes about as long as making it, and the
// machine has a core for each.
class TListingOutput : public TOutput {
 public:
  TListingOutput() { buffer_.reserve(kFlushAt + 4096); }
  ~TListingOutput() override;

  bool Flush() override;
  // Standard output's pieces first, so that the message stands after them.
  void Diagnostic(std::string_view line) override;
  // Waits for every write, standard output's own buffer included. False as for Added.
  bool Finish();

 private:
  void WriteEach();
  // Waits until the piece handed on is written; lock holds mutex_.
  bool WaitWritten(std::unique_lock<std::mutex>& lock);
  bool Failed(int error);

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
