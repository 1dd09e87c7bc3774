#include "shell/listing_alongside.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "net/remote_messages.h"
#include "platform/exceptions.h"
#include "text/format.h"

namespace fendrel {
namespace {

// Lines handed over together: the fewer hand-overs, the less either side waits on the lock.
constexpr std::size_t kChunkBytes = 64 * 1024;
// The chunks made ahead of the sink at most, which bounds the memory between the two.
constexpr std::size_t kChunksAhead = 8;

struct TChunk {
  bool namesRead = false;  // NamesReadIn's call rather than lines
  TNamesRead names;
  int entries = 0;
  // In the listing's blocks of bytes, or in owned, whose room is always on the heap: moving the
  // chunk moves none of its bytes.
  std::vector<std::string_view> lines;
  bool inPlace = false;
  std::string owned;
  std::size_t bytes = 0;
};

// What passes between the reading thread and the sink's.
class TChunkQueue {
 public:
  // False once the taker has stopped the listing.
  bool Put(TChunk chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return chunks_.size() < kChunksAhead || stopped_; });
    if (stopped_) return false;
    chunks_.push_back(std::move(chunk));
    changed_.notify_all();
    return true;
  }
  // The reading's end: its result, or what it raised.
  void Finish(bool finished, std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    finished_ = finished;
    error_ = std::move(error);
    changed_.notify_all();
  }
  // The next chunk; false once the reading is done and every chunk taken, or when wait, asked
  // every 50 ms while none comes, ends the waiting.
  bool Take(TChunk& chunk, TListingWait* wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto ready = [this] { return !chunks_.empty() || done_; };
    if (!wait) {
      changed_.wait(lock, ready);
    } else {
      while (!changed_.wait_for(lock, std::chrono::milliseconds(50), ready)) {
        lock.unlock();
        const bool goOn = wait->Waiting();
        lock.lock();
        if (!goOn) return false;
      }
    }
    if (chunks_.empty()) return false;
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
    changed_.notify_all();
    return true;
  }
  // A taken chunk's room, for a chunk to come: fresh memory costs a fault per page (much more
  // under Wine), and the room of a few chunks serves the whole listing.
  void GiveBack(TChunk chunk) {
    chunk.lines.clear();
    chunk.owned.clear();
    const std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.size() < kChunksAhead + 2) spare_.push_back(std::move(chunk));
  }
  TChunk Fresh() {
    TChunk chunk;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.empty()) return chunk;
    chunk.lines = std::move(spare_.back().lines);
    chunk.owned = std::move(spare_.back().owned);
    spare_.pop_back();
    return chunk;
  }
  void Stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }
  bool Finished() const { return finished_; }
  const std::exception_ptr& Error() const { return error_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TChunk> chunks_;
  std::vector<TChunk> spare_;
  bool stopped_ = false;
  bool done_ = false;
  bool finished_ = false;
  std::exception_ptr error_;
};

// The reading thread's sink: the lines as the given sink would get them, in chunks, their bytes
// in blocks the sink may keep.
class TChunkLines : public TListingLines {
 public:
  TChunkLines(bool raw, TChunkQueue& queue, TBlockArena& bytes)
      : TListingLines(raw), queue_(queue), bytes_(bytes) {}
  void NamesReadIn(const TNamesRead& names) override {
    queued_.namesRead = true;
    queued_.names = names;
  }
  void Expecting(int entries) override {
    queued_.entries = entries;
    stopped_ = !queue_.Put(std::move(queued_));
  }
  // What is left once the listing is over.
  bool Flush() { return stopped_ || chunk_.lines.empty() || Hand(); }
  // The messages of the inner archives that could not be read, for the sink's thread.
  const std::vector<std::string>& Failures() const { return failures_; }

 protected:
  bool TellInnerFailure(std::string_view /*archivePath*/, std::string_view message) override {
    failures_.emplace_back(message);
    return true;
  }
  bool Line(std::string_view line) override {
    if (stopped_) return false;
    if (chunk_.lines.empty()) {
      // Fresh memory costs the thread that first writes to it (under Wine, as much as making
      // the lines): every other chunk's lines are copied by the sink, into memory of its own,
      // so that both threads take about half.
      chunk_.inPlace = (chunks_++ % 2) == 0;
      if (!chunk_.inPlace) chunk_.owned.reserve(kChunkBytes + 4096);
    }
    const char* bytes = nullptr;
    if (!chunk_.inPlace) {
      // The lines are views into owned, which must not move: a line that does not fit in its
      // room starts the next chunk.
      if (chunk_.owned.size() + line.size() > chunk_.owned.capacity()) {
        if (!chunk_.lines.empty()) return Hand() && Line(line);
        chunk_.owned.reserve(line.size());
      }
      bytes = chunk_.owned.data() + chunk_.owned.size();
      chunk_.owned += line;
    } else if (!line.empty()) {
      char* copy = static_cast<char*>(bytes_.Allocate(line.size(), 1));
      std::memcpy(copy, line.data(), line.size());
      bytes = copy;
    }
    chunk_.lines.emplace_back(bytes, line.size());
    chunk_.bytes += line.size();
    return chunk_.bytes < kChunkBytes || Hand();
  }

 private:
  bool Hand() {
    stopped_ = !queue_.Put(std::move(chunk_));
    chunk_ = queue_.Fresh();
    return !stopped_;
  }
  TChunkQueue& queue_;
  TBlockArena& bytes_;
  std::size_t chunks_ = 0;
  TChunk queued_;  // NamesReadIn's, until Expecting completes it
  TChunk chunk_;
  bool stopped_ = false;
  std::vector<std::string> failures_;
};

// The caller's wait, and whether it cancelled the listing.
class TRecordedWait : public TListingWait {
 public:
  explicit TRecordedWait(TListingWait* wait) : wait_(wait) {}
  bool Waiting() override {
    if (!wait_ || wait_->Waiting()) return true;
    cancelled = true;
    return false;
  }
  bool cancelled = false;

 private:
  TListingWait* wait_;
};

// Hands every chunk's lines to sink; false when it (or wait) ended the listing.
bool TakeAll(TChunkQueue& queue, TListingLines& sink, TListingWait* wait) {
  TChunk chunk;
  while (queue.Take(chunk, wait)) {
    if (chunk.namesRead) {
      sink.NamesReadIn(chunk.names);
      sink.Expecting(chunk.entries);
      continue;
    }
    for (const std::string_view line : chunk.lines)
      if (!(chunk.inPlace ? sink.TakeLineInPlace(line) : sink.TakeLine(line))) return false;
    queue.GiveBack(std::move(chunk));
  }
  return true;
}

}  // namespace

bool ListArchiveAlongside(const TArchivePath& archive, TListingLines& sink, int codePage,
                          TTransfer* transfer, TListingWait* wait, TNesting nesting) {
  // The lines' bytes are made on the reading thread, which also takes the cost of fresh memory,
  // and end up the sink's.
  TBlockArena lineBytes;
  TChunkQueue queue;
  bool taken = false;
  TRecordedWait waiting(wait);
  std::exception_ptr takerError;
  std::vector<std::string> failures;
  {
    const std::jthread reading([&] {
      bool finished = false;
      std::exception_ptr error;
      try {
        TChunkLines lines(sink.Raw(), queue, lineBytes);
        finished = ListArchive(archive, lines, codePage, transfer, nesting) && lines.Flush();
        failures = lines.Failures();
      } catch (...) {
        error = std::current_exception();
      }
      queue.Finish(finished, error);
    });
    try {
      taken = TakeAll(queue, sink, wait ? &waiting : nullptr);
    } catch (...) {
      takerError = std::current_exception();
    }
    // Whatever ended the taking, the reading stops before it is joined; a transfer in course
    // ends at its next look at the flag.
    if (waiting.cancelled && transfer) transfer->cancelled = true;
    queue.Stop();
  }
  sink.AdoptBytes(lineBytes);
  if (takerError) std::rethrow_exception(takerError);
  if (waiting.cancelled) throw ECancelled(Format(kSRemoteCancelled, {archive.Shown()}));
  if (!taken) return false;
  if (queue.Error()) std::rethrow_exception(queue.Error());
  for (const std::string& message : failures)
    if (!sink.InnerFailed(archive.Shown(), message)) return false;
  return queue.Finished();
}

}  // namespace fendrel
