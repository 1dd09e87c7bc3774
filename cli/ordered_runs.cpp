#include "cli/ordered_runs.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fendrel::cli {
namespace {

// An archive's output while it is read: pieces handed to the writing thread, which takes them
// once the archives before it are written; a piece that would make the slot hold more than the
// bound waits for room.
class TSlot : public TOutput {
 public:
  explicit TSlot(std::size_t mostHeld) : mostHeld_(mostHeld) {}

  bool Flush() override {
    if (buffer_.empty()) return !failed_;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] {
      return failed_ || heldBytes_ == 0 || heldBytes_ + buffer_.size() <= mostHeld_;
    });
    if (failed_) return false;
    heldBytes_ += buffer_.size();
    held_ += buffer_;
    buffer_.clear();
    changed_.notify_all();
    return true;
  }
  void Diagnostic(std::string_view line) override {
    Flush();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || heldBytes_ <= mostHeld_; });
    // A message stands after the bytes before it: the writer writes them first.
    heldBytes_ += line.size();
    pieces_.emplace_back(std::move(held_), std::string(line));
    held_.clear();
    changed_.notify_all();
  }
  // The reading is over, with its status.
  void Done(int status) {
    Flush();
    const std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    done_ = true;
    changed_.notify_all();
  }
  // The writer's side: waits for what the slot holds, or its end. False once it has ended and
  // everything is taken.
  struct TPiece {
    std::string bytes;
    std::string diagnostic;  // a line for standard error after the bytes, or none
    bool hasDiagnostic = false;
  };
  bool Take(TPiece& piece) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !pieces_.empty() || !held_.empty() || done_; });
    if (!pieces_.empty()) {
      piece = {std::move(pieces_.front().first), std::move(pieces_.front().second), true};
      pieces_.pop_front();
    } else if (!held_.empty()) {
      piece = {std::move(held_), {}, false};
      held_.clear();
    } else {
      return false;
    }
    heldBytes_ -= piece.bytes.size() + piece.diagnostic.size();
    changed_.notify_all();
    return true;
  }
  // The writer has failed: the reading's next piece ends it.
  void Fail() {
    const std::lock_guard<std::mutex> lock(mutex_);
    failed_ = true;
    changed_.notify_all();
  }
  int Status() const { return status_; }

 private:
  std::size_t mostHeld_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string held_;
  std::deque<std::pair<std::string, std::string>> pieces_;  // bytes, then a message
  std::size_t heldBytes_ = 0;                               // of held_ and pieces_
  bool done_ = false;
  bool failed_ = false;
  int status_ = 0;
};

// Which of the bounds a reading must wait for before it starts.
class TStarts {
 public:
  explicit TStarts(const TRunBounds& bounds) : bounds_(bounds) {}
  // Waits until the archive may start: within the window of the first archive not yet written,
  // and below its host's limit. False once the run stops.
  bool Wait(std::size_t index, const std::string& host) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] {
      return stopped_ || (index < written_ + bounds_.window && running_[host] < bounds_.perHost);
    });
    if (stopped_) return false;
    ++running_[host];
    return true;
  }
  void Ended(const std::string& host) {
    const std::lock_guard<std::mutex> lock(mutex_);
    --running_[host];
    changed_.notify_all();
  }
  void Written(std::size_t count) {
    const std::lock_guard<std::mutex> lock(mutex_);
    written_ = count;
    changed_.notify_all();
  }
  void Stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  const TRunBounds& bounds_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::size_t> running_;
  std::size_t written_ = 0;
  bool stopped_ = false;
};

// A file's archives share the machine's disks, an address's its host.
std::string HostOf(const TArchivePath& archive) {
  return archive.IsWeb() ? archive.Web().origin : std::string();
}

}  // namespace

int RunInOrder(std::span<const TArchivePath> archives, TOutput& output, const TArchiveJob& job,
               const TArchiveWritten& written, std::string_view join, const TRunBounds& bounds) {
  // Each archive's slot lives from its reading's start until it is written: a window's worth.
  std::vector<std::unique_ptr<TSlot>> slots(archives.size());
  std::mutex slotsMutex;
  std::condition_variable slotMade;
  const auto make = [&](std::size_t i) {
    const std::lock_guard<std::mutex> lock(slotsMutex);
    slots[i] = std::make_unique<TSlot>(bounds.mostHeld);
    slotMade.notify_all();
    return slots[i].get();
  };
  const auto slotAt = [&](std::size_t i) {
    std::unique_lock<std::mutex> lock(slotsMutex);
    slotMade.wait(lock, [&] { return slots[i] != nullptr; });
    return slots[i].get();
  };
  const auto failAll = [&] {
    const std::lock_guard<std::mutex> lock(slotsMutex);
    for (const auto& slot : slots)
      if (slot) slot->Fail();
  };
  TStarts starts(bounds);
  // The readings under way and those ended but not joined: no more than the window's.
  std::deque<std::thread> readers;
  // Starts each reading in order, once its place in the window and its host allow it.
  std::thread dispatcher([&] {
    for (std::size_t i = 0; i < archives.size(); ++i) {
      const std::string host = HostOf(archives[i]);
      if (!starts.Wait(i, host)) {
        for (std::size_t j = i; j < archives.size(); ++j) make(j)->Done(-1);
        break;
      }
      TSlot* const slot = make(i);
      // Those a window behind are written, so ended.
      while (readers.size() >= bounds.window) {
        readers.front().join();
        readers.pop_front();
      }
      readers.emplace_back([&, i, host, slot] {
        int status = -1;
        try {
          status = job(i, archives[i], *slot);
        } catch (...) {
          // A job tells its archive's failures itself; anything else ends the run.
        }
        starts.Ended(host);
        slot->Done(status);
      });
    }
    for (std::thread& reader : readers) reader.join();
  });
  int status = 0;
  bool wroteAny = false;
  for (std::size_t i = 0; i < archives.size(); ++i) {
    TSlot& slot = *slotAt(i);
    TSlot::TPiece piece;
    bool first = true;
    while (status >= 0 && slot.Take(piece)) {
      if (!piece.bytes.empty()) {
        if (first && wroteAny) output.Buffer() += join;
        first = false;
        wroteAny = true;
        output.Buffer() += piece.bytes;
        if (!output.Added()) status = -1;
      }
      if (piece.hasDiagnostic) output.Diagnostic(piece.diagnostic);
    }
    if (status >= 0) status = slot.Status() < 0 ? -1 : std::max(status, slot.Status());
    if (status < 0) {
      // The output or a reading failed: every reading ends at its next piece.
      starts.Stop();
      failAll();
      break;
    }
    if (written) written(i);
    {
      const std::lock_guard<std::mutex> lock(slotsMutex);
      slots[i].reset();
    }
    starts.Written(i + 1);
  }
  dispatcher.join();
  return status;
}

}  // namespace fendrel::cli
