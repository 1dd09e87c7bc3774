// A stream over an archive on a web server. Its bytes come in few large requests and are mostly
// kept while the stream lives, so that reading them again (the reader walks the directory
// twice) asks the server for nothing:
//   - opening fetches the tail, where the end records are, and learns the size;
//   - a run announced with WillRead (the central directory) comes in pieces of up to 16 MiB,
//     the next one on its way while the reader walks this one, when it is no longer than that;
//     a longer one is not kept but read by one request for each walk (TStreamedRun), so that
//     a directory of any size costs the same memory;
//   - places announced with WillReadPlaces (the check's local headers) come in batches of
//     ranges, one request each, and a batch is let go once the next is fetched;
//   - any other read fetches 64 KiB from where it starts.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "net/remote_file.h"
#include "net/streamed_run.h"
#include "platform/stream.h"

namespace fendrel {

// How a remote stream reads; the defaults but in tests.
struct TRemoteReading {
  // A run up to this long is kept; a longer one is streamed.
  std::int64_t mostKeptRun = 16 * 1024 * 1024;
  // How long a streamed run's request may wait on its reader before it is ended.
  std::chrono::milliseconds mostHeld{5000};
};

class TRemoteStream : public TStream {
 public:
  // Makes the first request, for the file's last tail bytes (where its reader looks first);
  // raises ERemoteError (or ECancelled) when it fails.
  TRemoteStream(const TWebAddress& address, std::size_t tail, TTransfer* transfer,
                const THttpLimits& limits = {}, const TRemoteReading& reading = {});

  std::int64_t Size() const override { return size_; }
  std::int64_t Position() const override { return position_; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  void WillRead(TByteRange run) override;
  void WillReadPlaces(std::span<const TByteRange> places) override;
  bool ReadsInRoundTrips() const override { return true; }
  void Finish() override;
  std::size_t Ahead(std::int64_t position, std::size_t wanted) override;

  const std::string& Shown() const { return file_.Shown(); }

 private:
  struct TPiece {
    TFetchedBytes bytes;
    bool passing = false;  // one of a batch of places
  };
  using TPieces = std::map<std::int64_t, TPiece>;

  // The piece holding position, fetched when none does yet (position inside the file).
  TPieces::const_iterator PieceFor(std::int64_t position);
  TPieces::const_iterator Find(std::int64_t position) const;
  void FetchFor(std::int64_t position);
  // Where the next kept piece after position starts, or the size.
  std::int64_t NextKept(std::int64_t position) const;
  std::vector<TByteRange> PlacesBatch(std::int64_t position);
  TFetchedBytes FetchRange(TByteRange range);
  // Starts fetching the run's piece from start, unless it is there already or the run ends.
  void FetchAhead(std::int64_t start);
  // The piece fetched ahead, kept, before the connection serves another request.
  void TakeAhead();
  bool InStreamedRun(std::int64_t position) const;
  // Whether a read at position takes the streamed run's bytes (none kept there), and where
  // the run's request for them ends: at the run's end, or at the next kept piece.
  bool Streams(std::int64_t position) const;
  std::int64_t StreamedEnd(std::int64_t position) const;
  // The streamed run's bytes at position and how many follow; a request is made for them when
  // the one under way does not reach them.
  std::size_t StreamedAt(std::int64_t position, const std::uint8_t*& bytes);
  // Ends the streamed run's request before the connection serves another one.
  void StopStreaming() { streamed_.reset(); }

  TRemoteFile file_;
  TTransfer* transfer_;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  TPieces pieces_;
  std::int64_t tailStart_ = 0;
  std::int64_t otherRead_;  // what the next read outside any announced run fetches
  TByteRange run_;
  std::vector<TByteRange> places_;
  std::size_t nextPlace_ = 0;
  // The run's next piece, fetched on a thread of its own while the reader walks this one; the
  // connection serves one request at a time.
  std::future<TFetchedBytes> ahead_;
  std::int64_t aheadStart_ = -1;
  TRemoteReading reading_;
  std::unique_ptr<TStreamedRun> streamed_;
  std::size_t tail_;
};

}  // namespace fendrel
