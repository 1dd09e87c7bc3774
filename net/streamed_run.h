// A stretch of a remote file read by one request as its reader walks it: the bytes come on a
// thread of their own into a few chunks of room, and the request waits while every chunk is
// full, so that a directory of any size is walked in the same memory. A request held longer
// than a while (its reader is waiting on something else, such as a pipe nobody reads) is ended
// rather than left hanging on the server; the caller asks for the rest again when it wants it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/remote_file.h"

namespace fendrel {

class TStreamedRun {
 public:
  static constexpr std::size_t kChunkBytes = 1024 * 1024;
  static constexpr std::size_t kChunks = 4;

  // Starts the request for range (inside the file) on a thread of its own. Nothing else may
  // use file until the run is destroyed.
  TStreamedRun(TRemoteFile& file, TByteRange range, std::chrono::milliseconds mostHeld);
  // Ends the request, if it still runs, and waits for its thread.
  ~TStreamedRun();
  TStreamedRun(const TStreamedRun&) = delete;
  TStreamedRun& operator=(const TStreamedRun&) = delete;

  // The bytes at position, once they are there, and how many follow in the same chunk; the
  // chunks before position are let go. 0 when this request does not reach position: it lies
  // behind what is kept, or past where the request ended. Raises what the request raised,
  // once the bytes before its failure are read.
  std::size_t At(std::int64_t position, const std::uint8_t*& bytes);

 private:
  struct TChunk {
    std::int64_t start = 0;
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
  };

  void Produce();
  // The request's body, a piece at a time; false ends the request.
  bool Put(const char* bytes, std::size_t count);
  void Publish();

  TRemoteFile& file_;
  TByteRange range_;
  std::chrono::milliseconds mostHeld_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TChunk> ready_;  // in order; the first is the one being walked
  std::vector<TChunk> free_;
  std::size_t made_ = 0;
  std::int64_t published_;  // where the next chunk to be published starts
  bool done_ = false;
  std::exception_ptr error_;
  std::atomic<bool> stop_{false};
  TChunk filling_;  // the request's thread's own
  std::thread thread_;
};

}  // namespace fendrel
