// One HTTP GET at a time over a connection kept open between them: the seam to the system's
// HTTP library (libcurl on Linux, WinHTTP on Windows). It follows no redirect and reads no
// status: the remote file above it does both the same way on every system.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace fendrel {

struct THttpLimits {
  int connectSeconds = 15;
  // In each window of this many seconds an answer must bring leastBytes, headers included
  // (TProgressWatch); 4 KiB in 30 s is a slower line than any real one.
  int stallSeconds = 30;
  std::uint64_t leastBytes = 4096;
  // The status line and headers must be in within this many seconds of the request going out,
  // however many bytes they bring, and the answer must end within as long again after its
  // body's last byte (TAnswerDeadline). Shorter than a stall window, so that a server that
  // never answers is told the same way whichever library notices first.
  int headSeconds = 20;
  int redirects = 5;
  // What one answer may carry besides the bytes asked for: its headers and trailers together,
  // and the chunked framing beyond a part in a thousand of the body.
  std::uint64_t mostHeaderBytes = 64 * 1024;
  std::uint64_t mostFramingBytes = 64 * 1024;
};

// Why a request got no answer; the reason is the library's own words.
enum class THttpFailure {
  kName,            // the host name could not be resolved
  kConnect,         // the connection was refused or could not be made
  kConnectTimeout,  // connecting took longer than the limit
  kStalled,         // the answer stopped coming, or never began
  kTrickled,        // the answer came, but too slowly to end (TProgressWatch)
  kHeadLate,        // the status line and headers were not in by their deadline
  kTailLate,        // the answer did not end in time after its body (endless trailers)
  kTooMuch,         // the answer carried more headers, trailers or framing than allowed
  kTwoLengths,      // the answer's Content-Length headers differ
  kCertificate,     // the server's certificate was not trusted
  kSecure,          // any other failure of the secure connection
  kCancelled,       // the user's Cancel or Ctrl+C
  kOtherOrigin,     // the library reads the address as another host than the caller did
  kOther,
};

class EHttpFailure : public Exception {
 public:
  EHttpFailure(THttpFailure kind, std::string reason) : Exception(std::move(reason)), kind_(kind) {}
  THttpFailure Kind() const { return kind_; }

 private:
  THttpFailure kind_;
};

struct THttpRequest {
  std::string url;                   // without user info
  std::vector<std::string> headers;  // "Name: value"
  // Scheme, host and port as the caller read them ("https://host:443"), where its credentials
  // go: the request is refused when the HTTP library would reach another one.
  std::string origin;
};

// The status and the headers the remote file reads.
struct THttpAnswer {
  int status = 0;
  std::string location;
  std::string contentLength;
  std::string contentRange;
  std::string contentType;
  std::string etag;
  std::string lastModified;
};

// Called once the answer's status and headers are in; false ends the transfer there.
using THttpAnswered = std::function<bool(const THttpAnswer&)>;
// Called with each piece of the body; false ends the transfer there.
using THttpBody = std::function<bool(const char* bytes, std::size_t count)>;

class THttpConnection {
 public:
  // cancelled, when given, is watched during every transfer.
  THttpConnection(const THttpLimits& limits, const std::atomic<bool>* cancelled);
  ~THttpConnection();
  THttpConnection(const THttpConnection&) = delete;
  THttpConnection& operator=(const THttpConnection&) = delete;

  // Raises EHttpFailure when no whole answer came, unless a callback ended it.
  void Get(const THttpRequest& request, const THttpAnswered& answered, const THttpBody& body);
  // From another thread: ends the transfer under way within a second, as Cancel does, and
  // every one after it until Resume.
  void Interrupt() { interrupted_ = true; }
  void Resume() { interrupted_ = false; }

 private:
  struct TState;
  std::atomic<bool> interrupted_{false};  // watched through TState::interrupted
  std::unique_ptr<TState> state_;
};

}  // namespace fendrel
