/*
 * Reads chosen byte ranges of a file on a web server and checks that each answer holds exactly
 * those bytes of the same file. FetchTail comes first: it learns the size and the tag or date that
 * later requests are checked against. Fetch then asks for ranges singly or several at once, and
 * both ways go through Get, which follows redirects, adds the login and turns transport failures
 * into exceptions. Progress and cancellation are shared with the caller through the optional
 * transfer object.
 */
#include "platform/remote_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/format.h"
#include "platform/http_answer.h"
#include "platform/messages.h"

namespace fendrel {
namespace {

// Three bytes form a 24-bit group that is cut into four 6-bit digits. Missing bytes count as zero
// bits and their digits become '=': the single byte "M" gives "TQ==".
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return text;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The result fits into a sentence either way: 404 gives "404 Not Found", while a status outside
// the table, such as 418, gives "with status 418".
std::string StatusText(int status) {
  struct TPhrase {
    int status;
    const char* phrase;
  };
  static constexpr TPhrase kPhrases[] = {
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {410, "Gone"},
      {416, "Range Not Satisfiable"},
      {429, "Too Many Requests"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
  };
  std::string text = std::to_string(status);
  for (const TPhrase& p : kPhrases)
    if (p.status == status) return text + " " + p.phrase;
  return "with status " + text;
}

}  // namespace

// transfer may be null. Otherwise it must outlive this object, because its counters are updated on
// every request and the connection is given the address of its cancelled flag.
TRemoteFile::TRemoteFile(std::string_view address, TTransfer* transfer, const THttpLimits& limits)
    : address_(ParseWebAddress(address)),
      transfer_(transfer),
      limits_(limits),
      connection_(limits, transfer ? &transfer->cancelled : nullptr) {}

void TRemoteFile::Count(std::size_t bytes) {
  // Relaxed order is enough for a running total; a reader must not conclude from it that other
  // data is ready.
  if (transfer_) transfer_->bytes.fetch_add(bytes, std::memory_order_relaxed);
}

// Runs one logical request across its redirects and returns the last answer's headers. onAnswer
// decides whether the body is wanted, and body receives it piece by piece; either ends its part by
// returning false. A status that is not a redirect is returned, not thrown, so the caller must
// check it.
THttpAnswer TRemoteFile::Get(std::vector<std::string> headers, const TOnAnswer& onAnswer,
                             const THttpBody& body) {
  // Once a request has ended without a redirect, later ones start at the address it reached and
  // skip the earlier hops.
  std::string url = current_.empty() ? address_.request : current_;
  for (int redirects = 0;; ++redirects) {
    THttpRequest request{url, {}, {}, headers};
    // The login is sent only to the origin of the address first given, so a redirect to another
    // host, or a remembered address there, does not receive it.
    if ((!address_.user.empty() || !address_.password.empty()) &&
        ParseWebAddress(url).origin == address_.origin)
      request.headers.push_back("Authorization: Basic " +
                                Base64(address_.user + ":" + address_.password));
    THttpAnswer last;
    bool redirected = false;
    try {
      connection_.Get(
          request,
          [&](const THttpAnswer& answer) {
            last = answer;
            redirected = IsRedirect(answer.status) && !answer.location.empty();
            // A redirect's own body is refused here and never reaches the caller's callbacks.
            return !redirected && onAnswer(answer);
          },
          [&](const char* bytes, std::size_t count) {
            Count(count);
            return body(bytes, count);
          });
    } catch (const EHttpFailure& failure) {
      // Cancelling has its own exception type, so callers can tell the user's wish from a failure.
      if (failure.Kind() == THttpFailure::kCancelled)
        throw ECancelled(RemoteFailureMessage(failure, limits_, Shown()));
      throw ERemoteError(RemoteFailureMessage(failure, limits_, Shown()));
    }
    if (transfer_) transfer_->requests.fetch_add(1, std::memory_order_relaxed);
    if (!redirected) {
      if (current_.empty()) current_ = url;
      return last;
    }
    // With a limit of 5, five redirects are followed and the sixth throws; with 0 the first one
    // does.
    if (redirects == limits_.redirects)
      throw ERemoteError(Format(kSRemoteTooManyRedirects, {limits_.redirects, Shown()}));
    // Location may be relative, so it is resolved against the address that sent it, not the
    // original one.
    const std::string next = ResolveWebAddress(url, last.location);
    if (!IsWebAddress(next)) throw ERemoteError(Format(kSRemoteOtherRedirect, {Shown()}));
    // A redirect may go from plain to secure, but not back, since the content would then travel
    // unprotected.
    if (IsSecureWebAddress(url) && !IsSecureWebAddress(next))
      throw ERemoteError(Format(kSRemoteInsecureRedirect, {Shown()}));
    // User info in a Location is not taken: it would be a server's, not the user's.
    url = ParseWebAddress(next).request;
  }
}

// Asks for the last length bytes and takes the file's full size from Content-Range. A file shorter
// than length arrives whole. Returns the size, which is 0 for an empty file.
std::int64_t TRemoteFile::FetchTail(std::size_t length, TFetchedBytes& tail) {
  tail = TFetchedBytes(length);
  bool overflow = false;
  const THttpAnswer answer = Get(
      {"Range: bytes=-" + std::to_string(length)},
      [](const THttpAnswer& a) { return a.status == 206; },
      [&](const char* bytes, std::size_t count) {
        // When the bytes do not fit, the assignment records the overflow and its negation returns
        // false, which stops the body.
        return tail.Append(bytes, count) || !(overflow = true);
      });
  TContentRange range = ParseContentRange(answer.contentRange);
  // An empty file has no last bytes to send.
  const bool empty = answer.status == 416 && range.ok && range.first < 0 && range.total == 0;
  if (answer.status != 206 && !empty) RaiseNotPart(answer);
  if (!empty) {
    // For 100 bytes of a 1000-byte file the part must start at 900 and end at 999; for a 40-byte
    // file min gives 40, so it must start at 0.
    const std::int64_t expected =
        range.total - std::min<std::int64_t>(static_cast<std::int64_t>(length), range.total);
    if (!range.ok || overflow || range.total < 0 || range.first != expected ||
        range.last != range.total - 1 ||
        static_cast<std::int64_t>(tail.Size()) != range.last - range.first + 1)
      throw ERemoteError(Format(kSRemoteBadAnswer, {Shown()}));
  }
  size_ = empty ? 0 : range.total;
  // A weak tag does not name the same bytes, so If-Range cannot use it.
  if (answer.etag.substr(0, 2) != "W/") etag_ = answer.etag;
  lastModified_ = answer.lastModified;
  return size_;
}

// Range ends are inclusive: start 100 with length 50 becomes "100-149". If-Range asks the server
// to send the parts only if the file is unchanged, and the whole file otherwise.
std::vector<std::string> TRemoteFile::RangeHeaders(std::span<const TByteRange> ranges) const {
  std::string range = "Range: bytes=";
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i) range += ',';
    range += std::to_string(ranges[i].start) + "-" +
             std::to_string(ranges[i].start + ranges[i].length - 1);
  }
  std::vector<std::string> headers{range};
  if (!etag_.empty())
    headers.push_back("If-Range: " + etag_);
  else if (!lastModified_.empty())
    headers.push_back("If-Range: " + lastModified_);
  return headers;
}

// The tag decides when there is one, then the date. An answer that lacks the remembered value
// counts as a different file; with neither remembered, a change cannot be seen here and only the
// total size can reveal it.
bool TRemoteFile::SameFile(const THttpAnswer& answer) const {
  if (!etag_.empty()) return answer.etag == etag_;
  if (!lastModified_.empty()) return answer.lastModified == lastModified_;
  return true;
}

// Every path throws. Once the size is known, a refused range points to a changed file, because the
// ranges were chosen for the old size; before that, the status itself is reported.
void TRemoteFile::RaiseNotPart(const THttpAnswer& answer) const {
  if (answer.status == 200) {
    // A full answer means either that If-Range found another file or that the server ignores
    // ranges; the tag or date tells which.
    if (size_ >= 0 && !SameFile(answer)) throw ERemoteError(Format(kSRemoteChanged, {Shown()}));
    throw ERemoteError(Format(kSRemoteNoRanges, {Shown()}));
  }
  if (size_ >= 0 && (answer.status == 412 || answer.status == 416))
    throw ERemoteError(Format(kSRemoteChanged, {Shown()}));
  if (answer.status == 206) throw ERemoteError(Format(kSRemoteBadAnswer, {Shown()}));
  throw ERemoteError(Format(kSRemoteStatus, {StatusText(answer.status), Shown()}));
}

// into ends up with one entry per range, in the order asked for, whichever way the bytes arrive.
void TRemoteFile::Fetch(std::span<const TByteRange> ranges, std::vector<TFetchedBytes>& into) {
  into.clear();
  into.resize(ranges.size());
  if (ranges.size() == 1 || onePartOnly_) {
    for (std::size_t i = 0; i < ranges.size(); ++i) FetchOne(ranges[i], into[i]);
    return;
  }
  FetchMany(ranges, into);
}

void TRemoteFile::FetchOne(const TByteRange& range, TFetchedBytes& into) {
  const auto length = static_cast<std::size_t>(range.length);
  into = TFetchedBytes(length);
  bool overflow = false;
  const THttpAnswer answer = Get(
      RangeHeaders({&range, 1}),
      [&](const THttpAnswer& a) { return a.status == 206 && SameFile(a); },
      [&](const char* bytes, std::size_t count) {
        return into.Append(bytes, count) || !(overflow = true);
      });
  if (answer.status != 206) RaiseNotPart(answer);
  const TContentRange got = ParseContentRange(answer.contentRange);
  // This check precedes the next because the body of a different file was refused: into is then
  // empty and would be reported as a bad answer instead of a change.
  if (!SameFile(answer) || (got.ok && got.total >= 0 && got.total != size_))
    throw ERemoteError(Format(kSRemoteChanged, {Shown()}));
  if (!got.ok || overflow || got.first != range.start ||
      got.last != range.start + range.length - 1 || into.Size() != length)
    throw ERemoteError(Format(kSRemoteBadAnswer, {Shown()}));
}

// Fetches several ranges in one request. The answer may be multipart, a single part covering them
// all, or the whole file, which leads to single requests.
void TRemoteFile::FetchMany(std::span<const TByteRange> ranges, std::vector<TFetchedBytes>& into) {
  std::size_t wanted = 0;
  for (const TByteRange& range : ranges) wanted += static_cast<std::size_t>(range.length);
  // Room for each part's own headers, and no more: a body beyond it is not what was asked for.
  const std::size_t most = wanted + 512 * ranges.size() + 4096;
  std::string body;
  bool overflow = false;
  const THttpAnswer answer = Get(
      RangeHeaders(ranges), [&](const THttpAnswer& a) { return a.status == 206 && SameFile(a); },
      [&](const char* bytes, std::size_t count) {
        if (body.size() + count > most) return !(overflow = true);
        body.append(bytes, count);
        return true;
      });
  if (answer.status == 200 && SameFile(answer)) {
    // The file is the same, but parts are sent one at a time only.
    onePartOnly_ = true;
    for (std::size_t i = 0; i < ranges.size(); ++i) FetchOne(ranges[i], into[i]);
    return;
  }
  if (answer.status != 206) RaiseNotPart(answer);
  if (!SameFile(answer)) throw ERemoteError(Format(kSRemoteChanged, {Shown()}));
  if (overflow) throw ERemoteError(Format(kSRemoteBadAnswer, {Shown()}));
  std::vector<bool> filled(ranges.size(), false);
  bool changed = false;
  // Copies out every unfilled range that lies wholly within the part, so merged or reordered parts
  // still land in the right entries. A range that is already filled keeps its first bytes.
  auto take = [&](const TContentRange& part, std::string_view bytes) {
    if (part.total >= 0 && part.total != size_) changed = true;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      const TByteRange& r = ranges[i];
      if (filled[i] || r.start < part.first || r.start + r.length - 1 > part.last) continue;
      // For a part 100-299 and a range starting at 150, copying begins 50 bytes in.
      const auto from = static_cast<std::size_t>(r.start - part.first);
      into[i] = TFetchedBytes(static_cast<std::size_t>(r.length));
      into[i].Append(bytes.data() + from, static_cast<std::size_t>(r.length));
      filled[i] = true;
    }
  };
  const std::string boundary = BoundaryOf(answer.contentType);
  bool whole = false;
  if (!boundary.empty()) {
    whole = ForEachPart(body, boundary, take);
  } else {
    // A server may send the ranges as one, when they lie close.
    const TContentRange part = ParseContentRange(answer.contentRange);
    // The body must be as long as its range claims, or the offsets computed in take would reach
    // past its end.
    whole = part.ok && part.first >= 0 &&
            static_cast<std::int64_t>(body.size()) == part.last - part.first + 1;
    if (whole) take(part, body);
  }
  // A change is reported first, since a file of another size can also leave ranges unfilled.
  if (changed) throw ERemoteError(Format(kSRemoteChanged, {Shown()}));
  // A range split over two parts stays unfilled and fails here; parts are not joined.
  if (!whole || std::find(filled.begin(), filled.end(), false) != filled.end())
    throw ERemoteError(Format(kSRemoteBadAnswer, {Shown()}));
}

// Picks the message for a failure's kind. The two timeouts also name the limit in seconds that was
// exceeded, so limits must be the ones the connection used.
std::string RemoteFailureMessage(const EHttpFailure& failure, const THttpLimits& limits,
                                 std::string_view shown) {
  const std::string& reason = failure.Message();
  switch (failure.Kind()) {
    case THttpFailure::kName:
      return Format(kSRemoteName, {reason, shown});
    case THttpFailure::kConnect:
      return Format(kSRemoteConnect, {reason, shown});
    case THttpFailure::kConnectTimeout:
      return Format(kSRemoteConnectTimeout, {limits.connectSeconds, reason, shown});
    case THttpFailure::kStalled:
      return Format(kSRemoteStalled, {limits.stallSeconds, reason, shown});
    case THttpFailure::kCertificate:
      return Format(kSRemoteCertificate, {reason, shown});
    case THttpFailure::kSecure:
      return Format(kSRemoteSecure, {reason, shown});
    case THttpFailure::kCancelled:
      return Format(kSRemoteCancelled, {shown});
    // Leaves the switch for the general message below, which also serves a kind without its own
    // case.
    case THttpFailure::kOther:
      break;
  }
  return Format(kSRemoteOther, {reason, shown});
}

}  // namespace fendrel
