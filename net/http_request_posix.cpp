#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "net/http_answer.h"
#include "net/http_progress.h"
#include "net/http_request.h"
#include "text/ascii_case.h"

namespace fendrel {
namespace {

// The status of a status line ("HTTP/1.1 206 Partial Content"); 0 when it has none.
int StatusOf(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos || line.size() < space + 4) return 0;
  int status = 0;
  for (char c : line.substr(space + 1, 3)) {
    if (c < '0' || c > '9') return 0;
    status = status * 10 + (c - '0');
  }
  return status;
}

void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One pool of connections, names and TLS sessions for every connection of the process: the
// archives of one run read at once on threads of their own reuse each other's connections to a
// host, as one archive's requests reuse its own.
class TSharedPool {
 public:
  TSharedPool() : share_(curl_share_init()) {
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    for (const curl_lock_data data :
         {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
      curl_share_setopt(share_, CURLSHOPT_SHARE, data);
  }
  CURLSH* Handle() const { return share_; }
  static TSharedPool& Instance() {
    InitOnce();
    // Never cleaned up: connections may still be handed back to it while the process ends.
    static TSharedPool* pool = new TSharedPool;
    return *pool;
  }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<TSharedPool*>(self)->mutexes_[data % kLocks].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<TSharedPool*>(self)->mutexes_[data % kLocks].unlock();
  }
  static constexpr int kLocks = CURL_LOCK_DATA_LAST;
  CURLSH* share_;
  std::mutex mutexes_[kLocks];
};

}  // namespace

struct THttpConnection::TState {
  CURL* curl = nullptr;
  THttpLimits limits;
  const std::atomic<bool>* cancelled = nullptr;
  const std::atomic<bool>* interrupted = nullptr;
  char error[CURL_ERROR_SIZE] = {};

  // Per request.
  THttpAnswer answer;
  bool answerTold = false;
  bool endedByUs = false;
  std::unique_ptr<TProgressWatch> progress;
  std::unique_ptr<TAnswerDeadline> deadline;
  int headStatus = 0;  // of the header block coming in: an interim answer's, or the final one's
  bool headIn = false;
  std::int64_t bodyLength = -1;  // as the headers tell it
  TProgress stall = TProgress::kEnough;
  std::uint64_t headerBytes = 0;  // headers and trailers, interim answers' too
  std::uint64_t wireBytes = 0;    // the body as it came, chunked framing and all
  std::uint64_t bodyBytes = 0;
  bool tooMuch = false;
  bool twoLengths = false;
  const THttpAnswered* answered = nullptr;
  const THttpBody* body = nullptr;

  bool Cancelled() const {
    return (cancelled && cancelled->load(std::memory_order_relaxed)) || interrupted->load();
  }

  // The status and headers go up with the body's first piece, or after a body-less answer.
  bool TellAnswer() {
    if (answerTold) return true;
    answerTold = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    if (!(*answered)(answer)) {
      endedByUs = true;
      return false;
    }
    return true;
  }

  static size_t OnHeader(char* bytes, size_t size, size_t count, void* self) {
    auto& s = *static_cast<TState*>(self);
    const std::string_view line(bytes, size * count);
    s.progress->Received(line.size());
    s.headerBytes += line.size();
    if (s.headerBytes > s.limits.mostHeaderBytes) {
      s.tooMuch = true;
      return 0;
    }
    // Lines after the final answer's headers are its trailers: the body has ended.
    if (s.headIn) {
      s.deadline->BodyIn(TAnswerDeadline::TClock::now());
      return size * count;
    }
    // Every answer's headers start with its status line: an interim one's are dropped.
    if (line.substr(0, 5) == "HTTP/") {
      s.answer = THttpAnswer{};
      s.headStatus = StatusOf(line);
    }
    if (line == "\r\n" || line == "\n") {
      if (s.headStatus < 100 || s.headStatus >= 200) {
        s.headIn = true;
        s.deadline->HeadIn();
        s.bodyLength =
            BodyLength(s.answer.contentLength, s.answer.contentRange, s.answer.contentType);
      }
      return size * count;
    }
    THeaderField field;
    if (!ParseHeaderField(line, field)) return size * count;
    // Two lengths that differ make the body's end a guess (RFC 9112 6.3): the answer is refused.
    if (EqualIgnoringAsciiCase(field.name, "Content-Length") && !s.answer.contentLength.empty() &&
        s.answer.contentLength != field.value) {
      s.twoLengths = true;
      return 0;
    }
    for (const auto& [name, kept] :
         {std::pair{"Location", &s.answer.location},
          std::pair{"Content-Length", &s.answer.contentLength},
          std::pair{"Content-Range", &s.answer.contentRange},
          std::pair{"Content-Type", &s.answer.contentType}, std::pair{"ETag", &s.answer.etag},
          std::pair{"Last-Modified", &s.answer.lastModified}})
      if (EqualIgnoringAsciiCase(field.name, name)) *kept = field.value;
    return size * count;
  }

  static size_t OnBody(char* bytes, size_t size, size_t count, void* self) {
    auto& s = *static_cast<TState*>(self);
    s.progress->Received(size * count);
    s.bodyBytes += size * count;
    if (s.bodyLength >= 0 && s.bodyBytes >= static_cast<std::uint64_t>(s.bodyLength))
      s.deadline->BodyIn(TAnswerDeadline::TClock::now());
    if (s.Cancelled() || !s.TellAnswer()) return 0;
    if (!(*s.body)(bytes, size * count)) {
      s.endedByUs = true;
      return 0;
    }
    return size * count;
  }

  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& s = *static_cast<TState*>(self);
    if (s.Cancelled() || s.tooMuch) return 1;
    const auto now = TProgressWatch::TClock::now();
    s.stall = s.progress->Check(now);
    if (s.stall == TProgress::kEnough) s.stall = s.deadline->Check(now);
    return s.stall == TProgress::kEnough ? 0 : 1;
  }

  // The connection is made or reused, and the request goes out now.
  static int OnSending(void* self, char*, char*, int, int) {
    static_cast<TState*>(self)->deadline->Sent(TAnswerDeadline::TClock::now());
    return CURL_PREREQFUNC_OK;
  }

  // The body's bytes as they came off the connection, before the chunked framing is taken
  // off: a chunk extension or framing without end is seen here, and nowhere else.
  static int OnDebug(CURL*, curl_infotype type, char*, size_t size, void* self) {
    auto& s = *static_cast<TState*>(self);
    if (type != CURLINFO_DATA_IN) return 0;
    s.wireBytes += size;
    if (s.wireBytes > s.bodyBytes + s.bodyBytes / 1000 + s.limits.mostFramingBytes)
      s.tooMuch = true;
    return 0;
  }
};

THttpConnection::THttpConnection(const THttpLimits& limits, const std::atomic<bool>* cancelled)
    : state_(std::make_unique<TState>()) {
  InitOnce();
  state_->limits = limits;
  state_->cancelled = cancelled;
  state_->interrupted = &interrupted_;
  state_->curl = curl_easy_init();
  if (!state_->curl) throw EHttpFailure(THttpFailure::kOther, "the HTTP library did not start");
  CURL* curl = state_->curl;
  curl_easy_setopt(curl, CURLOPT_SHARE, TSharedPool::Instance().Handle());
  curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, 64L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed above, each checked; should one be followed here, the same wall.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds));
  // The library's own limit stands behind the progress rule, which comes first.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallSeconds + 5));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // TLS 1.0 and 1.1 are broken and retired (RFC 8996): the same floor as the Windows build's.
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  // The system's trust store, with OpenSSL's own ways of naming another one, and curl's where
  // OpenSSL's is not set.
  const char* file = std::getenv("SSL_CERT_FILE");
  if (!file || !*file) file = std::getenv("CURL_CA_BUNDLE");
  if (file && *file) curl_easy_setopt(curl, CURLOPT_CAINFO, file);
  if (const char* folder = std::getenv("SSL_CERT_DIR"); folder && *folder)
    curl_easy_setopt(curl, CURLOPT_CAPATH, folder);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, state_->error);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TState::OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, state_.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TState::OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, state_.get());
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TState::OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, state_.get());
  curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &TState::OnSending);
  curl_easy_setopt(curl, CURLOPT_PREREQDATA, state_.get());
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &TState::OnDebug);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, state_.get());
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  // The archive's own bytes are wanted, never a compressed form of them.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, nullptr);
}

THttpConnection::~THttpConnection() {
  curl_easy_cleanup(state_->curl);
}

namespace {

// The scheme, host and port libcurl itself reads in url ("http://host:80"), which is where it
// connects; empty when it reads none.
std::string LibraryOrigin(const std::string& url) {
  CURLU* parsed = curl_url();
  std::string origin;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
    origin = AsciiLowered(std::string(scheme) + "://" + host + ":" + port);
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parsed);
  return origin;
}

}  // namespace

void THttpConnection::Get(const THttpRequest& request, const THttpAnswered& answered,
                          const THttpBody& body) {
  TState& s = *state_;
  if (!request.origin.empty() && LibraryOrigin(request.url) != request.origin)
    throw EHttpFailure(THttpFailure::kOtherOrigin, "another host");
  CURL* curl = s.curl;
  s.answer = THttpAnswer{};
  s.answerTold = false;
  s.endedByUs = false;
  s.answered = &answered;
  s.body = &body;
  s.error[0] = '\0';
  s.stall = TProgress::kEnough;
  s.headerBytes = s.wireBytes = s.bodyBytes = 0;
  s.tooMuch = false;
  s.twoLengths = false;
  s.headStatus = 0;
  s.headIn = false;
  s.bodyLength = -1;
  if (!s.progress) {
    s.progress = std::make_unique<TProgressWatch>(s.limits.stallSeconds, s.limits.leastBytes);
    s.deadline = std::make_unique<TAnswerDeadline>(s.limits.headSeconds);
  }
  s.progress->Start(TProgressWatch::TClock::now());
  s.deadline->Reset();
  curl_slist* headers = nullptr;
  for (const std::string& header : request.headers)
    headers = curl_slist_append(headers, header.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  if (s.tooMuch) throw EHttpFailure(THttpFailure::kTooMuch, "too much beside the body");
  if (s.twoLengths) throw EHttpFailure(THttpFailure::kTwoLengths, "two lengths");
  if (code == CURLE_OK) {
    s.TellAnswer();
    return;
  }
  if (s.endedByUs) return;
  std::string reason = s.error[0] ? s.error : curl_easy_strerror(code);
  switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
      if (s.stall == TProgress::kNothing)
        throw EHttpFailure(THttpFailure::kStalled, "no byte came");
      if (s.stall == TProgress::kTooLittle) throw EHttpFailure(THttpFailure::kTrickled, "too slow");
      if (s.stall == TProgress::kHeadLate) throw EHttpFailure(THttpFailure::kHeadLate, "late");
      if (s.stall == TProgress::kTailLate) throw EHttpFailure(THttpFailure::kTailLate, "late");
      throw EHttpFailure(THttpFailure::kCancelled, reason);
    case CURLE_WRITE_ERROR:
      if (s.Cancelled()) throw EHttpFailure(THttpFailure::kCancelled, reason);
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      throw EHttpFailure(THttpFailure::kName, reason);
    case CURLE_COULDNT_CONNECT:
      throw EHttpFailure(THttpFailure::kConnect, reason);
    case CURLE_OPERATION_TIMEDOUT: {
      // A kept-alive connection shows no connect time, so the time the request went out
      // tells: none when the connection never came up.
      curl_off_t sent = 0;
      curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &sent);
      const bool connecting = sent == 0 && !s.progress->AnyBytes();
      throw EHttpFailure(connecting ? THttpFailure::kConnectTimeout : THttpFailure::kStalled,
                         reason);
    }
    case CURLE_PEER_FAILED_VERIFICATION:
      throw EHttpFailure(THttpFailure::kCertificate, reason);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
      throw EHttpFailure(THttpFailure::kSecure, reason);
    default:
      break;
  }
  throw EHttpFailure(THttpFailure::kOther, reason);
}

}  // namespace fendrel
