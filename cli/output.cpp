/*
 * Hands finished pieces of text to a writer thread, so that the next piece is made while the last
 * one goes to standard output. One piece at most is under way: Flush waits for it, swaps the two
 * strings and sets pending_, and WriteEach clears pending_ when done. mutex_ guards pending_,
 * stopping_ and writeError_, while buffer_ and reported_ stay with the calling thread.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fendrel::cli {

TListingOutput::~TListingOutput() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

bool TListingOutput::Flush() {
  if (reported_) return false;
  if (buffer_.empty()) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!writer_.joinable()) writer_ = std::thread([this] { WriteEach(); });
  if (!WaitWritten(lock)) return false;
  writing_.swap(buffer_);
  pending_ = true;
  lock.unlock();
  changed_.notify_all();
  buffer_.clear();
  if (buffer_.capacity() < kFlushAt) buffer_.reserve(kFlushAt + 4096);
  return true;
}

bool TListingOutput::Finish() {
  if (!Flush()) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  // Flush returns with its piece still under way, so fflush has to wait here.
  if (!WaitWritten(lock)) return false;
  lock.unlock();
  errno = 0;
  return std::fflush(stdout) == 0 || Failed(errno);
}

void TListingOutput::Diagnostic(std::string_view line) {
  Finish();
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool TListingOutput::WaitWritten(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !pending_; });
  if (writeError_ < 0) return true;
  const int error = writeError_;
  // Let go while Failed writes to standard error; the caller finds it held again.
  lock.unlock();
  Failed(error);
  lock.lock();
  return false;
}

void TListingOutput::WriteEach() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stopping_; });
    // pending_ decides, not stopping_, so a piece handed on just before destruction is still
    // written.
    if (!pending_) return;
    // writing_ is the writer's alone while pending_.
    lock.unlock();
    errno = 0;
    const bool written =
        std::fwrite(writing_.data(), 1, writing_.size(), stdout) == writing_.size();
    const int error = errno;
    lock.lock();
    if (!written) writeError_ = error;
    pending_ = false;
    changed_.notify_all();
  }
}

bool TListingOutput::Failed(int error) {
  if (!reported_)
    std::fprintf(stderr, "fendrel-list: the listing could not be written: %s\n",
                 error ? std::strerror(error) : "write error");
  reported_ = true;
  return false;
}

}  // namespace fendrel::cli
