#include "net/remote_stream.h"

#include <algorithm>
#include <cstring>

#include "net/remote_messages.h"
#include "platform/exceptions.h"
#include "text/format.h"

namespace fendrel {
namespace {

// A run comes in pieces no larger, which bounds what one request holds in memory at once.
constexpr std::int64_t kRunPiece = 16 * 1024 * 1024;
// Any other read fetches this much at first, twice as much each time after, up to the most:
// a directory whose stated size lies is walked in a handful of requests, not one per 64 KiB.
constexpr std::int64_t kFirstOtherRead = 64 * 1024;
constexpr std::int64_t kMostOtherRead = 8 * 1024 * 1024;
// Places closer than this are asked for as one range: the bytes between cost less than a part.
constexpr std::int64_t kPlacesGap = 16 * 1024;
// One batch of places: a request's ranges and bytes, at most.
constexpr std::size_t kBatchRanges = 64;
constexpr std::int64_t kBatchBytes = 4 * 1024 * 1024;

}  // namespace

TRemoteStream::TRemoteStream(const TWebAddress& address, std::size_t tail, TTransfer* transfer,
                             const THttpLimits& limits, const TRemoteReading& reading)
    : file_(address, transfer, limits),
      transfer_(transfer),
      otherRead_(kFirstOtherRead),
      reading_(reading),
      tail_(tail) {
  TPiece last;
  size_ = file_.FetchTail(tail_, last.bytes);
  tailStart_ = size_ - static_cast<std::int64_t>(last.bytes.Size());
  if (!last.bytes.Empty()) pieces_.emplace(tailStart_, std::move(last));
}

void TRemoteStream::Finish() {
  // A server that names its file by no validator cannot be asked for the same file; asking
  // for the first piece again shows whether it is still the one read.
  if (file_.TiedToOneFile()) return;
  StopStreaming();
  TakeAhead();
  const auto tail = pieces_.find(tailStart_);
  if (tail == pieces_.end()) return;
  file_.CheckTailAgain(tail_, tail->second.bytes);
}

std::int64_t TRemoteStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const std::int64_t target = origin == TSeekOrigin::soBeginning ? offset : position_ + offset;
  if (target < 0) return -1;
  position_ = target;
  return position_;
}

void TRemoteStream::WillRead(TByteRange run) {
  StopStreaming();
  run_ = run;
  // The progress can tell how much is to come: what is read already and the directory, which
  // a listing walks twice when it is streamed.
  const std::int64_t fetched = std::max<std::int64_t>(
      0, std::min(run.length, run.start < tailStart_ ? tailStart_ - run.start : std::int64_t{0}));
  if (transfer_ && run.length > 0)
    transfer_->expected = transfer_->bytes.load() +
                          static_cast<std::uint64_t>(fetched) * (InStreamedRun(run.start) ? 2 : 1);
}

bool TRemoteStream::InStreamedRun(std::int64_t position) const {
  return run_.length > reading_.mostKeptRun && position >= run_.start &&
         position < run_.start + run_.length;
}

bool TRemoteStream::Streams(std::int64_t position) const {
  return InStreamedRun(position) && Find(position) == pieces_.end();
}

std::int64_t TRemoteStream::StreamedEnd(std::int64_t position) const {
  return std::min(run_.start + run_.length, NextKept(position));
}

std::size_t TRemoteStream::StreamedAt(std::int64_t position, const std::uint8_t*& bytes) {
  if (streamed_)
    if (const std::size_t count = streamed_->At(position, bytes); count > 0) return count;
  StopStreaming();
  TakeAhead();
  streamed_ = std::make_unique<TStreamedRun>(
      file_, TByteRange{position, StreamedEnd(position) - position}, reading_.mostHeld);
  const std::size_t count = streamed_->At(position, bytes);
  if (count == 0) throw ERemoteError(Format(kSRemoteBadAnswer, {Shown()}));
  return count;
}

void TRemoteStream::WillReadPlaces(std::span<const TByteRange> places) {
  places_.assign(places.begin(), places.end());
  std::sort(places_.begin(), places_.end(),
            [](const TByteRange& a, const TByteRange& b) { return a.start < b.start; });
  nextPlace_ = 0;
}

TRemoteStream::TPieces::const_iterator TRemoteStream::Find(std::int64_t position) const {
  auto it = pieces_.upper_bound(position);
  if (it == pieces_.begin()) return pieces_.end();
  --it;
  if (position < it->first + static_cast<std::int64_t>(it->second.bytes.Size())) return it;
  return pieces_.end();
}

std::int64_t TRemoteStream::NextKept(std::int64_t position) const {
  const auto it = pieces_.upper_bound(position);
  return it == pieces_.end() ? size_ : std::min(size_, it->first);
}

TRemoteStream::TPieces::const_iterator TRemoteStream::PieceFor(std::int64_t position) {
  auto it = Find(position);
  if (it != pieces_.end()) return it;
  FetchFor(position);
  it = Find(position);
  if (it == pieces_.end()) throw ERemoteError(Format(kSRemoteBadAnswer, {Shown()}));
  return it;
}

std::vector<TByteRange> TRemoteStream::PlacesBatch(std::int64_t position) {
  std::vector<TByteRange> batch;
  while (nextPlace_ < places_.size() &&
         places_[nextPlace_].start + places_[nextPlace_].length <= position)
    ++nextPlace_;
  if (nextPlace_ == places_.size() || places_[nextPlace_].start > position) return batch;
  std::int64_t bytes = 0;
  // A server that sends one part a request is asked for the places and what lies between them
  // in one range, or each would be a request.
  const std::int64_t gap = file_.OnePartOnly() ? TRemoteFile::kMostSpan : kPlacesGap;
  for (std::size_t i = nextPlace_; i < places_.size(); ++i) {
    const std::int64_t reached =
        batch.empty() ? position : batch.back().start + batch.back().length;
    // A place that overlaps the range before it adds what lies beyond that range.
    const std::int64_t start = std::max(places_[i].start, reached);
    if (start >= size_ || Find(start) != pieces_.end()) continue;
    const std::int64_t end = std::min(places_[i].start + places_[i].length, NextKept(start));
    if (end <= start) continue;
    if (!batch.empty() && start - reached <= gap) {
      batch.back().length = end - batch.back().start;
      bytes += end - reached;
    } else {
      if (batch.size() == kBatchRanges) break;
      batch.push_back({start, end - start});
      bytes += end - start;
    }
    if (bytes >= kBatchBytes) break;
  }
  return batch;
}

TFetchedBytes TRemoteStream::FetchRange(TByteRange range) {
  std::vector<TFetchedBytes> fetched;
  file_.Fetch({&range, 1}, fetched);
  return std::move(fetched.front());
}

void TRemoteStream::FetchAhead(std::int64_t start) {
  const std::int64_t runEnd = run_.start + run_.length;
  if (start >= runEnd || start >= size_ || Find(start) != pieces_.end()) return;
  const TByteRange next{start, std::min({runEnd, start + kRunPiece, NextKept(start)}) - start};
  aheadStart_ = start;
  ahead_ = std::async(std::launch::async, [this, next] { return FetchRange(next); });
}

void TRemoteStream::TakeAhead() {
  if (!ahead_.valid()) return;
  try {
    TFetchedBytes bytes = ahead_.get();
    if (!bytes.Empty()) pieces_.emplace(aheadStart_, TPiece{std::move(bytes), false});
  } catch (const Exception&) {
    // Bytes that may not be wanted after all: a read that wants them fetches them again, and
    // meets the failure then.
  }
}

void TRemoteStream::FetchFor(std::int64_t position) {
  StopStreaming();
  if (position >= run_.start && position < run_.start + run_.length) {
    TFetchedBytes bytes;
    if (ahead_.valid() && aheadStart_ == position) {
      bytes = ahead_.get();
    } else {
      TakeAhead();
      if (Find(position) != pieces_.end()) return;
      const std::int64_t end =
          std::min({run_.start + run_.length, position + kRunPiece, NextKept(position)});
      bytes = FetchRange({position, end - position});
    }
    const std::int64_t end = position + static_cast<std::int64_t>(bytes.Size());
    pieces_.emplace(position, TPiece{std::move(bytes), false});
    FetchAhead(end);
    return;
  }
  TakeAhead();
  if (Find(position) != pieces_.end()) return;
  std::vector<TByteRange> ranges = PlacesBatch(position);
  const bool passing = !ranges.empty();
  if (ranges.empty()) {
    ranges.push_back({position, std::min(position + otherRead_, NextKept(position)) - position});
    otherRead_ = std::min(otherRead_ * 2, kMostOtherRead);
  }
  std::vector<TFetchedBytes> fetched;
  file_.Fetch(ranges, fetched);
  // The places already read are let go: the check reads them once, in order.
  if (passing) std::erase_if(pieces_, [](const auto& piece) { return piece.second.passing; });
  for (std::size_t i = 0; i < ranges.size(); ++i)
    pieces_.emplace(ranges[i].start, TPiece{std::move(fetched[i]), passing});
}

std::size_t TRemoteStream::Read(void* buffer, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count && position_ < size_) {
    const std::uint8_t* from = nullptr;
    std::size_t there = 0;
    if (Streams(position_)) {
      there = StreamedAt(position_, from);
    } else {
      const auto piece = PieceFor(position_);
      const auto at = static_cast<std::size_t>(position_ - piece->first);
      from = piece->second.bytes.Data() + at;
      there = piece->second.bytes.Size() - at;
    }
    const std::size_t take = std::min(count - done, there);
    std::memcpy(bytes + done, from, take);
    done += take;
    position_ += static_cast<std::int64_t>(take);
  }
  return done;
}

std::size_t TRemoteStream::Ahead(std::int64_t position, std::size_t wanted) {
  if (position < 0 || position >= size_) return wanted;
  // A streamed run's bytes are read as they come: as many as the run has, and the bytes kept
  // after it start a read of their own.
  if (Streams(position))
    return static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(wanted),
                                                           StreamedEnd(position) - position));
  const auto piece = PieceFor(position);
  const auto from = static_cast<std::size_t>(position - piece->first);
  return std::min(wanted, piece->second.bytes.Size() - from);
}

}  // namespace fendrel
