#include "net/streamed_run.h"

#include <algorithm>
#include <cstring>

namespace fendrel {

TStreamedRun::TStreamedRun(TRemoteFile& file, TByteRange range, std::chrono::milliseconds mostHeld)
    : file_(file), range_(range), mostHeld_(mostHeld), published_(range.start) {
  thread_ = std::thread([this] { Produce(); });
}

TStreamedRun::~TStreamedRun() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  // The request may be waiting on a server that sends nothing: it ends now, not when the
  // progress rule gives it up.
  file_.Interrupt();
  thread_.join();
  file_.Resume();
}

void TStreamedRun::Produce() {
  std::exception_ptr error;
  try {
    // Nothing may be thrown through the HTTP library's callback: a failure to make room ends
    // the request, and is raised from here.
    std::exception_ptr putFailed;
    file_.Stream(range_, [this, &putFailed](const char* bytes, std::size_t count) {
      try {
        return Put(bytes, count);
      } catch (...) {
        putFailed = std::current_exception();
        return false;
      }
    });
    if (putFailed) std::rethrow_exception(putFailed);
  } catch (...) {
    error = std::current_exception();
  }
  if (filling_.size > 0) Publish();
  {
    const std::lock_guard lock(mutex_);
    error_ = error;
    done_ = true;
  }
  changed_.notify_all();
}

bool TStreamedRun::Put(const char* bytes, std::size_t count) {
  while (count > 0) {
    if (stop_) return false;
    if (!filling_.bytes) {
      std::unique_lock lock(mutex_);
      if (free_.empty() && made_ < kChunks) {
        // Room is made as the bytes come: a short run takes one chunk, and none is cleared.
        free_.push_back({0, 0, std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kChunkBytes])});
        ++made_;
      }
      // Held too long: the bytes so far stay, and the rest is asked for when it is wanted.
      if (!changed_.wait_for(lock, mostHeld_, [this] { return stop_ || !free_.empty(); }) || stop_)
        return false;
      filling_ = std::move(free_.back());
      free_.pop_back();
      filling_.start = published_;
      filling_.size = 0;
    }
    const std::size_t take = std::min(count, kChunkBytes - filling_.size);
    std::memcpy(filling_.bytes.get() + filling_.size, bytes, take);
    filling_.size += take;
    bytes += take;
    count -= take;
    if (filling_.size == kChunkBytes) Publish();
  }
  return !stop_;
}

void TStreamedRun::Publish() {
  {
    const std::lock_guard lock(mutex_);
    published_ = filling_.start + static_cast<std::int64_t>(filling_.size);
    ready_.push_back(std::move(filling_));
  }
  filling_ = TChunk{};
  changed_.notify_all();
}

std::size_t TStreamedRun::At(std::int64_t position, const std::uint8_t*& bytes) {
  std::unique_lock lock(mutex_);
  for (;;) {
    bool freed = false;
    while (!ready_.empty() &&
           ready_.front().start + static_cast<std::int64_t>(ready_.front().size) <= position) {
      free_.push_back(std::move(ready_.front()));
      ready_.pop_front();
      freed = true;
    }
    if (freed) changed_.notify_all();
    const std::int64_t kept = ready_.empty() ? published_ : ready_.front().start;
    if (position < kept) return 0;
    if (!ready_.empty()) {
      const TChunk& chunk = ready_.front();
      const auto from = static_cast<std::size_t>(position - chunk.start);
      bytes = chunk.bytes.get() + from;
      return chunk.size - from;
    }
    if (done_) {
      if (error_) std::rethrow_exception(error_);
      return 0;
    }
    changed_.wait(lock);
  }
}

}  // namespace fendrel
