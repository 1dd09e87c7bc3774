/*
 * Reads byte ranges of one file over HTTP and makes sure that they all come from the same state of
 * that file. FetchTail has to come first: it learns the size and the tags that Fetch and Stream
 * then hold each answer to. Every request goes through Get, which follows redirects, adds
 * credentials and turns transport failures into messages. Fetch asks for several ranges at once
 * where the server allows it, and falls back to single ranges, remembered in onePartOnly_, where
 * it does not.
 */
#include "net/remote_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "net/http_answer.h"
#include "net/netrc.h"
#include "net/remote_messages.h"
#include "text/format.h"

namespace fendrel {
namespace {

// A body into room made for it; a body that would not fit ends the transfer, with overflow set.
THttpBody Collect(TFetchedBytes& into, bool& overflow) {
  return [&into, &overflow](const char* bytes, std::size_t count) {
    // The assignment yields true, so a failed Append gives false, which stops the transfer. Both
    // references must outlive the request.
    return into.Append(bytes, count) || !(overflow = true);
  };
}

// Three bytes make a group of 24 bits, written as four digits of 6 bits: "a:b" is 0x613A62, digits
// 24, 19, 41 and 34, so "YTpi". A short last group is padded with "=": "ab" gives "YWI=".
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The casts keep a byte above 127 from spreading its sign over the whole group.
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

// The host of an origin ("https://host:443"), as a netrc's machine names it.
std::string HostOf(std::string_view origin) {
  const std::size_t start = origin.find("://");
  std::string_view host = origin.substr(start == std::string_view::npos ? 0 : start + 3);
  // The last colon is the port's, as an IPv6 host has colons of its own: "[::1]:443" becomes
  // "[::1]", then "::1". An origin without a port would lose part of such a host.
  host = host.substr(0, host.rfind(':'));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  return std::string(host);
}

// Other 3xx answers, such as 304, go to the caller as they are.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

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
  // A status outside the table still reads as a phrase, as in "with status 418".
  return "with status " + text;
}

}  // namespace

// Without a transfer there is nothing to cancel by and nothing is counted.
TRemoteFile::TRemoteFile(const TWebAddress& address, TTransfer* transfer, const THttpLimits& limits)
    : address_(address),
      transfer_(transfer),
      limits_(limits),
      connection_(limits, transfer ? &transfer->cancelled : nullptr) {
  // Credentials from the user's .netrc where the address holds none: bound, as those of an
  // address are, to this address's origin, and sent to no host a redirect leads to.
  if (address_.fault.empty() && address_.user.empty() && address_.password.empty())
    if (const std::optional<TNetrcLogin> login = UserNetrcLogin(HostOf(address_.origin))) {
      address_.user = login->login;
      address_.password = login->password;
    }
}

void TRemoteFile::Raise(const char* format) const {
  throw ERemoteError(Format(format, {Shown()}));
}

void TRemoteFile::Count(std::size_t bytes) {
  if (transfer_) transfer_->bytes.fetch_add(bytes, std::memory_order_relaxed);
}

// Makes one request and follows its redirects. onAnswer and body see the final answer alone; if
// onAnswer refuses it, the body is not read, yet the answer is still returned, so callers must
// check its status and tags again.
THttpAnswer TRemoteFile::Get(const std::vector<std::string>& headers, const TOnAnswer& onAnswer,
                             const THttpBody& body) {
  // An address that does not parse is asked for nowhere: what it would reach is a guess.
  if (!address_.fault.empty())
    throw ERemoteError(Format(kSRemoteBadAddress, {address_.fault, Shown()}));
  // Once a request has been answered without a redirect, later ones start from the address it
  // ended at and save the detour.
  std::string url = current_.empty() ? address_.request : current_;
  for (int redirects = 0;; ++redirects) {
    // Worked out anew for each hop: credentials go along where the hop's origin is that of the
    // user's address, and the connection refuses to reach any other origin than the one given
    // here.
    const std::string origin = ParseWebAddress(url).origin;
    THttpRequest request{url, headers, origin};
    if ((!address_.user.empty() || !address_.password.empty()) && origin == address_.origin)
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
            // False for a redirect, so its body is neither read nor counted.
            return !redirected && onAnswer(answer);
          },
          [&](const char* bytes, std::size_t count) {
            Count(count);
            return body(bytes, count);
          });
    } catch (const EHttpFailure& failure) {
      const std::string message = RemoteFailureMessage(failure, limits_, Shown());
      // Cancelling has its own exception type, so that callers can tell it from a failure.
      if (failure.Kind() == THttpFailure::kCancelled) throw ECancelled(message);
      throw ERemoteError(message);
    }
    // Each answered hop counts as a request; a failed one has thrown before this.
    if (transfer_) transfer_->requests.fetch_add(1, std::memory_order_relaxed);
    if (!redirected) {
      if (current_.empty()) current_ = url;
      return last;
    }
    // With a limit of 5, five redirects are followed and the sixth raises.
    if (redirects == limits_.redirects)
      throw ERemoteError(Format(kSRemoteTooManyRedirects, {limits_.redirects, Shown()}));
    // A Location may be relative, so it is resolved against the address that sent it, not the
    // user's.
    const std::string next = ResolveWebAddress(url, last.location);
    if (!IsWebAddress(next)) Raise(kSRemoteOtherRedirect);
    // A secure address may not lead to an insecure one, which would send the rest in the clear.
    if (IsSecureWebAddress(url) && !IsSecureWebAddress(next)) Raise(kSRemoteInsecureRedirect);
    const TWebAddress target = ParseWebAddress(next);
    if (!target.fault.empty())
      throw ERemoteError(Format(kSRemoteBadRedirect, {target.fault, Shown()}));
    // User info in a Location is not taken: it would be a server's, not the user's.
    url = target.request;
  }
}

// Fetches the last length bytes and sets the size and tags that later answers are compared with.
// Returns the file's size, 0 for an empty file.
std::int64_t TRemoteFile::FetchTail(std::size_t length, TFetchedBytes& tail) {
  tail = TFetchedBytes(length);
  bool overflow = false;
  const THttpAnswer answer = Get(
      {"Range: bytes=-" + std::to_string(length)},
      [](const THttpAnswer& a) { return a.status == 206; }, Collect(tail, overflow));
  TContentRange range = ParseContentRange(answer.contentRange);
  // An empty file has no last bytes to send.
  const bool empty = answer.status == 416 && range.ok && range.first < 0 && range.total == 0;
  if (answer.status != 206 && !empty) RaiseNotPart(answer);
  if (!empty) {
    // The tail of a 1000-byte file with length 300 must be 700 to 999. A file shorter than length
    // comes whole: with 200 bytes, 0 to 199.
    const std::int64_t expected =
        range.total - std::min<std::int64_t>(static_cast<std::int64_t>(length), range.total);
    // The total must be known here, unlike in later answers, as size_ is taken from it.
    if (!range.ok || overflow || range.total < 0 || range.first != expected ||
        range.last != range.total - 1 ||
        static_cast<std::int64_t>(tail.Size()) != range.last - range.first + 1)
      Raise(kSRemoteBadAnswer);
  }
  size_ = empty ? 0 : range.total;
  // A weak tag does not name the same bytes, so If-Range cannot use it; every answer's tag is
  // still held to the first one's.
  firstEtag_ = answer.etag;
  if (answer.etag.substr(0, 2) != "W/") etag_ = answer.etag;
  lastModified_ = answer.lastModified;
  return size_;
}

// Fetches the tail a second time and raises if anything differs. Comparing the bytes too can show
// a change where the server sends neither tag nor date.
void TRemoteFile::CheckTailAgain(std::size_t length, const TFetchedBytes& first) {
  // Copied first, because FetchTail overwrites all three.
  const std::int64_t size = size_;
  const std::string etag = firstEtag_;
  const std::string lastModified = lastModified_;
  TFetchedBytes again;
  FetchTail(length, again);
  // The sizes are compared before the bytes: memcmp reads first.Size() bytes from both.
  const bool same = size_ == size && firstEtag_ == etag && lastModified_ == lastModified &&
                    again.Size() == first.Size() &&
                    std::memcmp(again.Data(), first.Data(), first.Size()) == 0;
  if (!same) Raise(kSRemoteChanged);
}

// True exactly when RangeHeaders can add an If-Range.
bool TRemoteFile::TiedToOneFile() const {
  return !etag_.empty() || !lastModified_.empty();
}

// Ends are inclusive, so start 100 with length 50 becomes "100-149"; a length must be at least 1.
// With If-Range, a server whose file has changed sends the whole file with status 200 instead of a
// part, which the callers do not accept.
std::vector<std::string> TRemoteFile::RangeHeaders(std::span<const TByteRange> ranges) const {
  std::string range = "Range: bytes=";
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i) range += ',';
    range += std::to_string(ranges[i].start) + "-" +
             std::to_string(ranges[i].start + ranges[i].length - 1);
  }
  std::vector<std::string> headers{range};
  // The strong tag goes before the date, which cannot tell apart two changes within one second.
  if (!etag_.empty())
    headers.push_back("If-Range: " + etag_);
  else if (!lastModified_.empty())
    headers.push_back("If-Range: " + lastModified_);
  return headers;
}

bool TRemoteFile::SameFile(const THttpAnswer& answer) const {
  // Compares the first answer's tag even if weak. A header that was there at first and is now
  // missing counts as a change too.
  return answer.etag == firstEtag_ && answer.lastModified == lastModified_;
}

// Picks the error for an answer whose status is not 206. size_ is negative until a tail has been
// fetched, and without it there is nothing that could have changed.
void TRemoteFile::RaiseNotPart(const THttpAnswer& answer) const {
  if (answer.status == 200) {
    // The whole file with other tags means that If-Range failed; with the same tags, the server
    // ignores ranges.
    if (size_ >= 0 && !SameFile(answer)) Raise(kSRemoteChanged);
    Raise(kSRemoteNoRanges);
  }
  // With the size known, a refused range is taken to mean that the file is no longer the one first
  // seen.
  if (size_ >= 0 && (answer.status == 412 || answer.status == 416)) Raise(kSRemoteChanged);
  if (answer.status == 206) Raise(kSRemoteBadAnswer);
  throw ERemoteError(Format(kSRemoteStatus, {StatusText(answer.status), Shown()}));
}

// Fills into with one entry for each range, in the same order.
void TRemoteFile::Fetch(std::span<const TByteRange> ranges, std::vector<TFetchedBytes>& into) {
  into.clear();
  into.resize(ranges.size());
  if (ranges.size() == 1 || onePartOnly_) {
    for (std::size_t i = 0; i < ranges.size(); ++i) FetchOne(ranges[i], into[i]);
    return;
  }
  FetchMany(ranges, into);
}

// Fetches one range into memory. The body is collected before the range is checked, which does no
// harm, as a mismatch raises before the caller uses it.
void TRemoteFile::FetchOne(const TByteRange& range, TFetchedBytes& into) {
  const auto length = static_cast<std::size_t>(range.length);
  into = TFetchedBytes(length);
  bool overflow = false;
  const THttpAnswer answer = Get(
      RangeHeaders({&range, 1}),
      [&](const THttpAnswer& a) { return a.status == 206 && SameFile(a); },
      Collect(into, overflow));
  if (answer.status != 206) RaiseNotPart(answer);
  const TContentRange got = ParseContentRange(answer.contentRange);
  // A change is told apart from a bad answer, so it is checked first. A total the server leaves
  // unknown passes.
  if (!SameFile(answer) || (got.ok && got.total >= 0 && got.total != size_)) Raise(kSRemoteChanged);
  if (!got.ok || overflow || got.first != range.start ||
      got.last != range.start + range.length - 1 || into.Size() != length)
    Raise(kSRemoteBadAnswer);
}

// Hands one range to take as it arrives, without holding it in memory. take may return false to
// stop early.
void TRemoteFile::Stream(const TByteRange& range, const THttpBody& take) {
  const auto length = static_cast<std::uint64_t>(range.length);
  std::uint64_t got = 0;
  bool ended = false;
  bool overflow = false;
  const THttpAnswer answer = Get(
      RangeHeaders({&range, 1}),
      [&](const THttpAnswer& a) {
        // The range is checked before the first byte, since what take has been given cannot be
        // called back. The checks after the transfer then find the reason for a refusal.
        if (a.status != 206 || !SameFile(a)) return false;
        const TContentRange part = ParseContentRange(a.contentRange);
        return part.ok && part.first == range.start &&
               part.last == range.start + range.length - 1 &&
               (part.total < 0 || part.total == size_);
      },
      [&](const char* bytes, std::size_t count) {
        // Stops before a surplus piece reaches take, so take never gets more than length bytes.
        if (got + count > length) return !(overflow = true);
        got += count;
        return take(bytes, count) || !(ended = true);
      });
  // The taker had enough: a body cut short is then no error.
  if (ended) return;
  if (answer.status != 206) RaiseNotPart(answer);
  const TContentRange part = ParseContentRange(answer.contentRange);
  if (!SameFile(answer) || (part.ok && part.total >= 0 && part.total != size_))
    Raise(kSRemoteChanged);
  // A body that ends too early shows up here, after take has had its bytes; the caller must drop
  // them when this raises.
  if (!part.ok || overflow || part.first != range.start ||
      part.last != range.start + range.length - 1 || got != length)
    Raise(kSRemoteBadAnswer);
}

// Reads all ranges with a single request from the first start to the last end, gaps included.
// Needs at least one range, in ascending order, and into already sized to match.
void TRemoteFile::FetchSpanning(std::span<const TByteRange> ranges,
                                std::vector<TFetchedBytes>& into) {
  // Ranges of 50 bytes at 100 and 20 bytes at 400 give a span of 320 bytes from 100; the second is
  // then copied from offset 300.
  const TByteRange span{ranges.front().start,
                        ranges.back().start + ranges.back().length - ranges.front().start};
  // Over this size the gaps could cost too much memory and traffic, so each range gets its own
  // request.
  if (span.length > kMostSpan) {
    for (std::size_t i = 0; i < ranges.size(); ++i) FetchOne(ranges[i], into[i]);
    return;
  }
  TFetchedBytes whole;
  FetchOne(span, whole);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    into[i] = TFetchedBytes(static_cast<std::size_t>(ranges[i].length));
    into[i].Append(reinterpret_cast<const char*>(whole.Data()) + (ranges[i].start - span.start),
                   static_cast<std::size_t>(ranges[i].length));
  }
}

// Asks for all ranges in one request and accepts three kinds of answer: several parts, one part
// that covers everything, or a sign that the server sends single ranges only.
void TRemoteFile::FetchMany(std::span<const TByteRange> ranges, std::vector<TFetchedBytes>& into) {
  std::size_t wanted = 0;
  for (const TByteRange& range : ranges) wanted += static_cast<std::size_t>(range.length);
  // Room for each part's own headers, or for one part that spans the ranges (RFC 9110 lets a
  // server coalesce them) up to twice their bytes, and no more.
  const std::size_t most = 2 * wanted + 512 * ranges.size() + 4096;
  TFetchedBytes fetched(most);
  bool overflow = false;
  const THttpAnswer answer = Get(
      RangeHeaders(ranges), [&](const THttpAnswer& a) { return a.status == 206 && SameFile(a); },
      Collect(fetched, overflow));
  // The 200 body was refused before it was read, so falling back costs little more than one
  // request.
  if (answer.status == 200 && SameFile(answer)) {
    // The file is the same, but parts are sent one at a time only.
    onePartOnly_ = true;
    FetchSpanning(ranges, into);
    return;
  }
  if (answer.status != 206) RaiseNotPart(answer);
  if (!SameFile(answer)) Raise(kSRemoteChanged);
  if (overflow) Raise(kSRemoteBadAnswer);
  const std::string_view body(reinterpret_cast<const char*>(fetched.Data()), fetched.Size());
  bool changed = false;
  // Each range from the first part that holds it; a range is filled once it is not empty.
  auto take = [&](const TContentRange& part, std::string_view bytes) {
    if (part.total >= 0 && part.total != size_) changed = true;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      const TByteRange& r = ranges[i];
      // Skips a range that is already filled or not wholly inside this part, so overlapping or
      // repeated parts do no harm.
      if (!into[i].Empty() || r.start < part.first || r.start + r.length - 1 > part.last) continue;
      // A range at 400 in a part that starts at 100 begins 300 bytes into it.
      const auto from = static_cast<std::size_t>(r.start - part.first);
      into[i] = TFetchedBytes(static_cast<std::size_t>(r.length));
      into[i].Append(bytes.data() + from, static_cast<std::size_t>(r.length));
    }
  };
  const std::string boundary = BoundaryOf(answer.contentType);
  bool whole = false;
  // A boundary means a multipart body, where each part has its own Content-Range; without one, the
  // answer's own header describes the whole body.
  if (!boundary.empty()) {
    whole = ForEachPart(body, boundary, take);
  } else {
    // A server may send the ranges as one part that spans them: taken when it holds them all
    // in at most twice their bytes, otherwise they are asked for one at a time.
    const TContentRange part = ParseContentRange(answer.contentRange);
    // The body's length must match the range it claims, or the offsets taken from it would point
    // past its end.
    whole = part.ok && part.first >= 0 &&
            static_cast<std::int64_t>(body.size()) == part.last - part.first + 1;
    const bool spans = whole && part.first <= ranges.front().start &&
                       part.last >= ranges.back().start + ranges.back().length - 1 &&
                       body.size() <= 2 * wanted;
    // A sound part that misses some ranges, for instance the first range alone, shows that the
    // server does not combine them.
    if (whole && !spans) {
      if (part.total >= 0 && part.total != size_) Raise(kSRemoteChanged);
      onePartOnly_ = true;
      FetchSpanning(ranges, into);
      return;
    }
    if (whole) take(part, body);
  }
  if (changed) Raise(kSRemoteChanged);
  // A range still empty was in none of the parts. A change has been reported before this, as it
  // explains the failure better.
  if (!whole || std::any_of(into.begin(), into.end(),
                            [](const TFetchedBytes& bytes) { return bytes.Empty(); }))
    Raise(kSRemoteBadAnswer);
}

// Chooses the message for a transport failure. Where a limit ended the request, the text names
// that limit, so limits must be those the connection was made with.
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
    case THttpFailure::kTrickled:
      return Format(kSRemoteTrickled,
                    {static_cast<std::int64_t>(limits.leastBytes), limits.stallSeconds, shown});
    case THttpFailure::kHeadLate:
      return Format(kSRemoteHeadLate, {limits.headSeconds, shown});
    case THttpFailure::kTailLate:
      return Format(kSRemoteTailLate, {limits.headSeconds, shown});
    case THttpFailure::kTooMuch:
      // The limit is given in KiB, rounded down.
      return Format(kSRemoteTooMuch,
                    {static_cast<std::int64_t>(limits.mostHeaderBytes / 1024), shown});
    case THttpFailure::kTwoLengths:
      return Format(kSRemoteTwoLengths, {shown});
    case THttpFailure::kCertificate:
      return Format(kSRemoteCertificate, {reason, shown});
    case THttpFailure::kSecure:
      return Format(kSRemoteSecure, {reason, shown});
    case THttpFailure::kCancelled:
      return Format(kSRemoteCancelled, {shown});
    case THttpFailure::kOtherOrigin:
      return Format(kSRemoteOtherOrigin, {shown});
    // Listed in place of a default, so that a compiler can warn when a new kind has no message.
    case THttpFailure::kOther:
      break;
  }
  return Format(kSRemoteOther, {reason, shown});
}

}  // namespace fendrel
