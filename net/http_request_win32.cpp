// winsock2.h must come before windows.h, which would bring in the older winsock.h.
#include <winsock2.h>

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "net/http_answer.h"
#include "net/http_progress.h"
#include "net/http_request.h"
#include "platform/os_error.h"
#include "platform/win32_names.h"
#include "text/ascii_case.h"
#include "text/utf.h"

namespace fendrel {
namespace {

std::string Narrow(const wchar_t* text, std::size_t length) {
  return Utf16ToUtf8(std::u16string(text, text + length));
}

// The system's text, without the full stop: it stands in parentheses within a sentence.
std::string Reason(DWORD error) {
  std::string reason = os::SystemErrorMessage(static_cast<int>(error));
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  return reason;
}

// Where a failure happened: before the server's answer began, or while it came.
enum class TPhase { kConnecting, kAnswering };

THttpFailure KindOf(DWORD error, TPhase phase) {
  switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return THttpFailure::kName;
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return THttpFailure::kConnect;
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT:  // Wine's WinHTTP passes on the socket's own error
      return phase == TPhase::kConnecting ? THttpFailure::kConnectTimeout : THttpFailure::kStalled;
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
    case ERROR_WINHTTP_SECURE_FAILURE:
      return THttpFailure::kCertificate;
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return THttpFailure::kSecure;
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return THttpFailure::kCancelled;
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
      return THttpFailure::kTooMuch;
    default:
      return THttpFailure::kOther;
  }
}

std::string Header(HINTERNET request, DWORD query,
                   const wchar_t* name = WINHTTP_HEADER_NAME_BY_INDEX) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, query, name, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, query, name, value.data(), &size, WINHTTP_NO_HEADER_INDEX))
    return {};
  return Narrow(value.data(), size / sizeof(wchar_t));
}

// Whether the headers (CR LF lines) hold Content-Length twice with different values: WinHTTP
// takes the first, where RFC 9112 6.3 makes it an error.
bool TwoLengths(std::string_view raw) {
  std::string first;
  while (!raw.empty()) {
    const std::size_t end = raw.find("\r\n");
    const std::string_view line = raw.substr(0, end);
    raw.remove_prefix(end == std::string_view::npos ? raw.size() : end + 2);
    THeaderField field;
    if (!ParseHeaderField(line, field) || !EqualIgnoringAsciiCase(field.name, "Content-Length"))
      continue;
    if (!first.empty() && first != field.value) return true;
    first = field.value;
  }
  return false;
}

// One request's part of WinHTTP's asynchronous calls. Its callbacks may still come after Get
// has given the request up (Wine's WinHTTP goes on waiting on a closed request until the server
// stops): it lives, with the buffer a read fills, until WinHTTP says the handle is closing.
struct TRequestCall {
  HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD completed = 0;  // the callback status that ended the last call
  DWORD error = 0;      // a failed call's
  DWORD bytes = 0;      // what is available, or was read
  DWORD secureFailure = 0;
  // Whether the request went out: a timeout after that is the answer's, not the connection's
  // (Wine tells the sending done only once the answer begins).
  std::atomic<bool> sent{false};
  // When the request began to go out (the steady clock's count), 0 before.
  std::atomic<std::chrono::steady_clock::rep> sending{0};
  std::vector<char> buffer = std::vector<char>(64 * 1024);
  ~TRequestCall() {
    if (done) CloseHandle(done);
  }
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* call = reinterpret_cast<TRequestCall*>(context);
  if (!call) return;
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      if (info && length >= sizeof(DWORD)) call->secureFailure = *static_cast<DWORD*>(info);
      return;
    case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
      call->sending = std::chrono::steady_clock::now().time_since_epoch().count();
      return;
    case WINHTTP_CALLBACK_STATUS_REQUEST_SENT:
      call->sent = true;
      return;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      delete call;
      return;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      call->bytes = info ? *static_cast<DWORD*>(info) : 0;
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      call->bytes = length;
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      call->error =
          info ? static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError : ERROR_WINHTTP_INTERNAL_ERROR;
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      break;
    default:
      return;
  }
  call->completed = status;
  SetEvent(call->done);
}

constexpr DWORD kCallbacks = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
                             WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_HANDLES |
                             WINHTTP_CALLBACK_FLAG_SEND_REQUEST;

constexpr int kMostInterimAnswers = 8;

// One session for every connection of the process, so that the archives of one run read at once
// share its pool of connections to each host, as many as a host is read by at once; the
// system's proxy settings are those of the user, and the machine's where there are none.
HINTERNET SharedSession() {
  static const HINTERNET session = [] {
    HINTERNET opened =
        WinHttpOpen(L"Fendrel", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (!opened)
      opened = WinHttpOpen(L"Fendrel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                           WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (opened) {
      // TLS 1.0 and 1.1 are broken and retired (RFC 8996): the same floor as libcurl's here.
      DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
      if (!WinHttpSetOption(opened, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                            sizeof protocols)) {
        // A system without TLS 1.3 refuses the flag: 1.2 alone then.
        protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
        WinHttpSetOption(opened, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
      }
      DWORD perHost = 8;
      WinHttpSetOption(opened, WINHTTP_OPTION_MAX_CONNS_PER_SERVER, &perHost, sizeof perHost);
      WinHttpSetOption(opened, WINHTTP_OPTION_MAX_CONNS_PER_1_0_SERVER, &perHost, sizeof perHost);
    }
    return opened;
  }();
  return session;
}

constexpr DWORD kCertificateFlags =
    WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED | WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT |
    WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED | WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA |
    WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID | WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID |
    WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE;

}  // namespace

struct THttpConnection::TState {
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  std::wstring host;
  INTERNET_PORT port = 0;
  THttpLimits limits;
  const std::atomic<bool>* cancelled = nullptr;
  const std::atomic<bool>* interrupted = nullptr;

  // The request in course and its calls' state. Every call is asynchronous and awaited here,
  // so that Cancel and the progress rule end a request whatever WinHTTP's own calls do.
  HINTERNET request = nullptr;
  TRequestCall* call = nullptr;
  // The progress rule, kept here around WinHTTP: its own receive timeout restarts with every
  // byte, and WinHTTP tells nothing of the headers until they are all in, so they must come
  // within the first window.
  std::unique_ptr<TProgressWatch> progress;
  // The deadlines, kept here for the same reason: headers or trailers without end would
  // otherwise last as long as the machine takes to refuse them.
  std::unique_ptr<TAnswerDeadline> deadline;
  bool headDue = false;  // whether the headers' deadline runs, from the request going out

  bool Cancelled() const {
    return (cancelled && cancelled->load(std::memory_order_relaxed)) || interrupted->load();
  }

  // Closes the request; its call's state goes with the handle.
  void CloseRequest() {
    if (request) WinHttpCloseHandle(request);
    request = nullptr;
    call = nullptr;
  }

  // Waits for the call just made on the request; returns its bytes, or fails as the call did,
  // or as Cancel or the progress rule end it.
  DWORD Await(TPhase phase) {
    for (;;) {
      if (phase == TPhase::kConnecting && call->sent) phase = TPhase::kAnswering;
      if (!headDue && call->sending != 0) {
        deadline->Sent(TAnswerDeadline::TClock::time_point(
            TAnswerDeadline::TClock::duration(call->sending.load())));
        headDue = true;
      }
      if (WaitForSingleObject(call->done, 50) == WAIT_OBJECT_0) {
        if (call->completed == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) Fail(call->error, phase);
        return call->bytes;
      }
      if (Cancelled()) Fail(ERROR_WINHTTP_OPERATION_CANCELLED, phase);
      const auto now = TProgressWatch::TClock::now();
      TProgress stalled = progress->Check(now);
      if (stalled == TProgress::kEnough) stalled = deadline->Check(now);
      if (stalled != TProgress::kEnough) Fail(ERROR_WINHTTP_TIMEOUT, phase, stalled);
    }
  }

  [[noreturn]] void Fail(DWORD error, TPhase phase, TProgress stalled = TProgress::kEnough) {
    const DWORD secureFailure = call ? call->secureFailure : 0;
    CloseRequest();
    if (Cancelled() || error == ERROR_WINHTTP_OPERATION_CANCELLED)
      throw EHttpFailure(THttpFailure::kCancelled, "cancelled");
    // The certificate's own fault, whatever error the failed call gave.
    if ((secureFailure & kCertificateFlags) != 0)
      throw EHttpFailure(THttpFailure::kCertificate, Reason(ERROR_WINHTTP_SECURE_FAILURE));
    if (stalled == TProgress::kHeadLate) throw EHttpFailure(THttpFailure::kHeadLate, "late");
    if (stalled == TProgress::kTailLate) throw EHttpFailure(THttpFailure::kTailLate, "late");
    if (stalled == TProgress::kTooLittle)
      throw EHttpFailure(THttpFailure::kTrickled, Reason(ERROR_WINHTTP_TIMEOUT));
    if (stalled == TProgress::kNothing)
      throw EHttpFailure(
          phase == TPhase::kConnecting ? THttpFailure::kConnectTimeout : THttpFailure::kStalled,
          Reason(ERROR_WINHTTP_TIMEOUT));
    throw EHttpFailure(KindOf(error, phase), Reason(error));
  }
};

THttpConnection::THttpConnection(const THttpLimits& limits, const std::atomic<bool>* cancelled)
    : state_(std::make_unique<TState>()) {
  state_->limits = limits;
  state_->cancelled = cancelled;
  state_->interrupted = &interrupted_;
  state_->session = SharedSession();
  if (!state_->session) throw EHttpFailure(THttpFailure::kOther, Reason(GetLastError()));
}

THttpConnection::~THttpConnection() {
  state_->CloseRequest();
  if (state_->connection) WinHttpCloseHandle(state_->connection);
}

void THttpConnection::Get(const THttpRequest& request, const THttpAnswered& answered,
                          const THttpBody& body) {
  TState& s = *state_;
  if (s.Cancelled()) throw EHttpFailure(THttpFailure::kCancelled, "cancelled");
  const std::wstring url = os::WideName(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
      static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) s.Fail(GetLastError(), TPhase::kConnecting);
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  // Credentials go where the caller's reading of the address says: WinHTTP must reach that.
  if (!request.origin.empty()) {
    // An IPv6 literal comes back with its brackets or without, by the system's version.
    std::string named = Narrow(host.data(), host.size());
    if (named.find(':') != std::string::npos && named.front() != '[') named = "[" + named + "]";
    const std::string reached =
        AsciiLowered(std::string(parts.nScheme == INTERNET_SCHEME_HTTPS ? "https://" : "http://") +
                     named + ":" + std::to_string(parts.nPort));
    if (reached != request.origin) throw EHttpFailure(THttpFailure::kOtherOrigin, "another host");
  }
  // An IPv6 literal is written in brackets in an address, and given to WinHttpConnect bare.
  if (host.size() > 2 && host.front() == L'[' && host.back() == L']')
    host = host.substr(1, host.size() - 2);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  if (!s.connection || host != s.host || parts.nPort != s.port) {
    if (s.connection) WinHttpCloseHandle(s.connection);
    s.connection = WinHttpConnect(s.session, host.c_str(), parts.nPort, 0);
    if (!s.connection) s.Fail(GetLastError(), TPhase::kConnecting);
    s.host = host;
    s.port = parts.nPort;
  }
  s.request = WinHttpOpenRequest(s.connection, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                 WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
  if (!s.request) s.Fail(GetLastError(), TPhase::kConnecting);
  const HINTERNET handle = s.request;
  s.call = new TRequestCall;
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(s.call);
  if (!s.call->done ||
      !WinHttpSetOption(handle, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context) ||
      WinHttpSetStatusCallback(handle, &OnStatus, kCallbacks, 0) ==
          WINHTTP_INVALID_STATUS_CALLBACK) {
    const DWORD error = GetLastError();
    delete s.call;  // no callback knows of it
    s.call = nullptr;
    s.Fail(error, TPhase::kConnecting);
  }
  const int connect = s.limits.connectSeconds * 1000;
  const int stall = s.limits.stallSeconds * 1000;
  WinHttpSetTimeouts(handle, connect, connect, stall, stall);
  DWORD answerTimeout = static_cast<DWORD>(stall);
  WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &answerTimeout,
                   sizeof answerTimeout);
  // Redirects are followed by the caller, which checks each one.
  DWORD feature = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
  WinHttpSetOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &feature, sizeof feature);
  // Headers, and what is drained after the body (trailers among it), as bounded as on Linux.
  DWORD mostHeaders = static_cast<DWORD>(s.limits.mostHeaderBytes);
  WinHttpSetOption(handle, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &mostHeaders,
                   sizeof mostHeaders);
  DWORD mostDrained = static_cast<DWORD>(s.limits.mostFramingBytes);
  WinHttpSetOption(handle, WINHTTP_OPTION_MAX_RESPONSE_DRAIN_SIZE, &mostDrained,
                   sizeof mostDrained);

  // Connecting has its own limit, kept by WinHTTP; the first window allows for it.
  if (!s.progress) {
    s.progress = std::make_unique<TProgressWatch>(s.limits.stallSeconds, s.limits.leastBytes);
    s.deadline = std::make_unique<TAnswerDeadline>(s.limits.headSeconds);
  }
  s.progress->Start(std::chrono::steady_clock::now() +
                    std::chrono::seconds(s.limits.connectSeconds));
  s.deadline->Reset();
  s.headDue = false;
  std::wstring headers;
  for (const std::string& header : request.headers) headers += os::WideName(header) + L"\r\n";
  if (!WinHttpSendRequest(handle, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                          static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
    s.Fail(GetLastError(), TPhase::kConnecting);
  s.Await(TPhase::kConnecting);
  s.progress->Start(std::chrono::steady_clock::now());
  // Interim answers (100 Continue, 103 Early Hints) come before the one that counts; not every
  // WinHTTP passes over them, so each is received past here.
  DWORD status = 0;
  for (int interim = 0; interim <= kMostInterimAnswers; ++interim) {
    if (!WinHttpReceiveResponse(handle, nullptr)) s.Fail(GetLastError(), TPhase::kAnswering);
    s.Await(TPhase::kAnswering);
    status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    if (status < 100 || status >= 200 || status == 101) break;
  }
  {
    // The headers count as bytes come, as they do on Linux, and are held to the same cap,
    // which not every WinHTTP keeps (Wine's takes any).
    const std::string raw = Header(handle, WINHTTP_QUERY_RAW_HEADERS_CRLF);
    s.progress->Received(std::max<std::size_t>(raw.size(), 1));
    if (raw.size() > s.limits.mostHeaderBytes) {
      s.CloseRequest();
      throw EHttpFailure(THttpFailure::kTooMuch, "too much beside the body");
    }
    if (TwoLengths(raw)) {
      s.CloseRequest();
      throw EHttpFailure(THttpFailure::kTwoLengths, "two lengths");
    }
  }
  s.deadline->HeadIn();

  THttpAnswer answer;
  answer.status = static_cast<int>(status);
  answer.location = Header(handle, WINHTTP_QUERY_LOCATION);
  answer.contentLength = Header(handle, WINHTTP_QUERY_CONTENT_LENGTH);
  answer.contentRange = Header(handle, WINHTTP_QUERY_CUSTOM, L"Content-Range");
  answer.contentType = Header(handle, WINHTTP_QUERY_CONTENT_TYPE);
  answer.etag = Header(handle, WINHTTP_QUERY_ETAG);
  answer.lastModified = Header(handle, WINHTTP_QUERY_LAST_MODIFIED);
  if (!answered(answer)) {
    s.CloseRequest();
    return;
  }
  // WinHTTP shows no trailers: the body's length, where the headers tell it, says when the
  // answer's end is due.
  const std::int64_t bodyLength =
      BodyLength(answer.contentLength, answer.contentRange, answer.contentType);
  std::int64_t bodyRead = 0;
  for (;;) {
    // What has come, not a whole buffer: a read may otherwise wait for all of it.
    if (!WinHttpQueryDataAvailable(handle, nullptr)) s.Fail(GetLastError(), TPhase::kAnswering);
    const DWORD available = s.Await(TPhase::kAnswering);
    if (available == 0) break;
    std::vector<char>& buffer = s.call->buffer;
    const DWORD asked = std::min<DWORD>(available, static_cast<DWORD>(buffer.size()));
    if (!WinHttpReadData(handle, buffer.data(), asked, nullptr))
      s.Fail(GetLastError(), TPhase::kAnswering);
    const DWORD read = s.Await(TPhase::kAnswering);
    if (read == 0) break;
    s.progress->Received(read);
    bodyRead += read;
    if (bodyLength >= 0 && bodyRead >= bodyLength)
      s.deadline->BodyIn(std::chrono::steady_clock::now());
    if (s.Cancelled()) s.Fail(ERROR_WINHTTP_OPERATION_CANCELLED, TPhase::kAnswering);
    if (!body(buffer.data(), read)) break;
  }
  s.CloseRequest();
}

}  // namespace fendrel
