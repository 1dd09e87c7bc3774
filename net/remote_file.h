// An archive on a web server, read by range requests: the first asks for the tail and learns
// the size and the file's validator, every later one asks for the same file by that validator
// (If-Range), so that a file replaced on the server is an error rather than a mix of two.
// Redirects are followed here, the same on every system: at most five, never from https to http,
// the user name and password sent only to the address they were typed with.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/fetched_bytes.h"
#include "net/http_request.h"
#include "net/transfer.h"
#include "net/url.h"
#include "platform/stream.h"

namespace fendrel {

class TRemoteFile {
 public:
  // No request is made yet. transfer may be null.
  TRemoteFile(const TWebAddress& address, TTransfer* transfer, const THttpLimits& limits = {});

  // The first request: the last length bytes (the whole file when it is shorter); returns the
  // file's size.
  std::int64_t FetchTail(std::size_t length, TFetchedBytes& tail);
  // Whether the later requests name the file by a validator (a strong ETag or Last-Modified)
  // that a server answers a changed file against. When not, the caller asks for the tail again
  // at the end and compares.
  bool TiedToOneFile() const;
  // Asks for the tail again and raises "changed on the server" when it is not first's bytes.
  void CheckTailAgain(std::size_t length, const TFetchedBytes& first);

  // The most a server that sends one part a request is asked for at once in place of several
  // ranges: the bytes between them cost less than a request each.
  static constexpr std::int64_t kMostSpan = 8 * 1024 * 1024;
  // Whether the server sends one part a request only; ranges are then best asked for as one.
  bool OnePartOnly() const { return onePartOnly_; }

  // Each range's bytes, into the vector of the same place. The ranges are in order, apart, and
  // inside the file; a server that sends parts one at a time only is asked one at a time.
  void Fetch(std::span<const TByteRange> ranges, std::vector<TFetchedBytes>& into);

  // The range's bytes as they come, in order, each piece handed to take; take returning false
  // ends the request there, which is then no failure. The answer is held to the range, the
  // file's size and validators before take sees a byte, and raises as Fetch does.
  void Stream(const TByteRange& range, const THttpBody& take);

  // From another thread: ends the request under way (Stream's) at once, and any after it
  // until Resume; the request raises ECancelled.
  void Interrupt() { connection_.Interrupt(); }
  void Resume() { connection_.Resume(); }

  // The address as it may be shown: as typed, without user info.
  const std::string& Shown() const { return address_.shown; }

 private:
  using TOnAnswer = std::function<bool(const THttpAnswer&)>;
  // One GET of the file, its redirects followed; the last answer.
  THttpAnswer Get(const std::vector<std::string>& headers, const TOnAnswer& onAnswer,
                  const THttpBody& body);
  void FetchOne(const TByteRange& range, TFetchedBytes& into);
  void FetchMany(std::span<const TByteRange> ranges, std::vector<TFetchedBytes>& into);
  // For a server that sends one part a request: the ranges by one that spans them, when it is
  // not too long, or one at a time.
  void FetchSpanning(std::span<const TByteRange> ranges, std::vector<TFetchedBytes>& into);
  // The message whose one argument is the address, raised.
  [[noreturn]] void Raise(const char* format) const;
  // An answer other than the part asked for, as its error.
  [[noreturn]] void RaiseNotPart(const THttpAnswer& answer) const;
  bool SameFile(const THttpAnswer& answer) const;
  std::vector<std::string> RangeHeaders(std::span<const TByteRange> ranges) const;
  void Count(std::size_t bytes);

  TWebAddress address_;
  std::string current_;  // where the first request's redirects ended
  TTransfer* transfer_;
  THttpLimits limits_;
  THttpConnection connection_;
  std::int64_t size_ = -1;
  std::string firstEtag_;  // as the first answer gave it, weak or strong
  std::string etag_;       // only a strong one, which If-Range can name
  std::string lastModified_;
  bool onePartOnly_ = false;
};

// The text of an HTTP failure as the user reads it.
std::string RemoteFailureMessage(const EHttpFailure& failure, const THttpLimits& limits,
                                 std::string_view shown);

}  // namespace fendrel
