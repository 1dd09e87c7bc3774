/*
 * Answers each Get from memory: it reads the ranges out of the request, builds a status, headers
 * and a body for them, bends these as one script byte says, and passes them to the caller's two
 * callbacks. ServeScripted must set the file and the script first. Both sit in one variable that
 * all connections share, so a second connection goes on in the script where the first one stopped.
 * A stall is raised as an error; the other misdeeds arrive as ordinary answers for the caller to
 * judge.
 */
#include "fuzz/scripted_http.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_request.h"

namespace fendrel {
namespace {

struct TScript {
  std::span<const std::uint8_t> file;
  std::span<const std::uint8_t> steps;
  std::size_t next = 0;
};
TScript script;

// What one answer does; the step's low four bits choose it, the high ones the body's pieces.
enum TMisdeed : std::uint8_t {
  // The order is the encoding: the sixteen values fill the step's low four bits, so the cast in
  // Get meets no gap. The fuzz target's Honest() counts on 0 and 15 being the truthful ones.
  kHonest,
  kWhole,         // 200 and the whole file, as a server without ranges
  kUnsatisfied,   // 416
  kChanged,       // 412
  kRedirect,      // 302 to the same file
  kRedirectAway,  // 302 to another scheme
  kFirstOff,      // a Content-Range that starts a byte later
  kTotalOff,      // a Content-Range whose total is a byte more
  kShort,         // a body a byte short
  kLong,          // a body a byte long
  kOtherTag,      // another ETag
  kCoalesced,     // several ranges as one part that spans them
  kStall,         // no answer in time
  kNotFound,      // 404
  kNoRange,       // 206 without a Content-Range
  kTiny,          // honest, a byte a piece
};

// Both ends are inclusive. A first above last means that no byte of the file was asked for.
struct TRange {
  std::int64_t first;
  std::int64_t last;
};

// The ranges of "Range: bytes=-N" or "bytes=A-B,C-D...", inside the file.
std::vector<TRange> RangesOf(const THttpRequest& request, std::int64_t size) {
  std::vector<TRange> ranges;
  for (const std::string& header : request.headers) {
    constexpr std::string_view kPrefix = "Range: bytes=";
    if (header.rfind(kPrefix, 0) != 0) continue;
    std::string_view rest = std::string_view(header).substr(kPrefix.size());
    while (!rest.empty()) {
      const std::size_t comma = std::min(rest.find(','), rest.size());
      const std::string item(rest.substr(0, comma));
      rest.remove_prefix(std::min(comma + 1, rest.size()));
      const std::size_t dash = item.find('-');
      if (dash == std::string::npos) continue;
      if (dash == 0) {
        // A tail longer than the file is cut to it: "-100" of 40 bytes gives 0 to 39. An empty
        // file gives 0 to -1, which Get answers with 416.
        const std::int64_t n = std::min<std::int64_t>(std::stoll(item.substr(1)), size);
        ranges.push_back({size - n, size - 1});
      } else {
        // Only the end is clipped: in 100 bytes "90-150" becomes 90 to 99, while "120-150" becomes
        // 120 to 99 and so counts as outside the file.
        ranges.push_back({std::stoll(item.substr(0, dash)),
                          std::min<std::int64_t>(std::stoll(item.substr(dash + 1)), size - 1)});
      }
    }
  }
  return ranges;
}

std::string ContentRange(std::int64_t first, std::int64_t last, std::int64_t total) {
  return "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
         std::to_string(total);
}

std::string Slice(std::span<const std::uint8_t> file, std::int64_t first, std::int64_t last) {
  // An empty file asked for whole comes here as 0 to -1 and gives an empty body.
  if (first < 0 || last < first || last >= static_cast<std::int64_t>(file.size())) return {};
  return std::string(reinterpret_cast<const char*>(file.data()) + first,
                     static_cast<std::size_t>(last - first + 1));
}

}  // namespace

namespace fuzz {

void ServeScripted(std::span<const std::uint8_t> file, std::span<const std::uint8_t> steps) {
  // Starting again at step 0 makes the same input replay the same answers.
  script = TScript{file, steps, 0};
}

}  // namespace fuzz

struct THttpConnection::TState {
  const std::atomic<bool>* cancelled = nullptr;
  const std::atomic<bool>* interrupted = nullptr;
};

THttpConnection::THttpConnection(const THttpLimits&, const std::atomic<bool>* cancelled)
    : state_(std::make_unique<TState>()) {
  state_->cancelled = cancelled;
  state_->interrupted = &interrupted_;
}

THttpConnection::~THttpConnection() = default;

void THttpConnection::Get(const THttpRequest& request, const THttpAnswered& answered,
                          const THttpBody& body) {
  const std::uint8_t step =
      script.steps.empty() ? 0 : script.steps[script.next++ % script.steps.size()];
  const auto misdeed = static_cast<TMisdeed>(step & 0x0F);
  // At least 1, so the sending loop moves on. Step 0x28 is kShort in pieces of 1 + 2 * 997 = 1995
  // bytes.
  const std::size_t piece = misdeed == kTiny ? 1 : 1 + (step >> 4) * 997;
  const auto size = static_cast<std::int64_t>(script.file.size());
  const std::vector<TRange> ranges = RangesOf(request, size);

  THttpAnswer answer;
  answer.status = 206;
  answer.etag = misdeed == kOtherTag ? "\"other\"" : "\"file\"";
  answer.lastModified = "Thu, 17 Dec 2026 10:00:00 GMT";
  std::string sent;
  // Thrown before answered is called, so the caller sees neither a status nor a body.
  if (misdeed == kStall) throw EHttpFailure(THttpFailure::kStalled, "scripted stall");
  // Tested before the other statuses: a request without ranges gets the whole file even when the
  // step says redirect or 404.
  if (misdeed == kWhole || ranges.empty()) {
    answer.status = 200;
    sent = Slice(script.file, 0, size - 1);
  } else if (misdeed == kUnsatisfied || misdeed == kChanged || misdeed == kNotFound) {
    answer.status = misdeed == kUnsatisfied ? 416 : misdeed == kChanged ? 412 : 404;
    if (misdeed == kUnsatisfied) answer.contentRange = "bytes */" + std::to_string(size);
  } else if (misdeed == kRedirect || misdeed == kRedirectAway) {
    answer.status = 302;
    answer.location = misdeed == kRedirect ? "/again/fuzz.zip" : "ftp://elsewhere/fuzz.zip";
  } else if (ranges.front().first > ranges.front().last) {
    answer.status = 416;  // the last bytes of an empty file
    answer.contentRange = "bytes */" + std::to_string(size);
  } else if (ranges.size() == 1 || misdeed == kCoalesced) {
    // Ranges 0-9 and 50-59 coalesce into 0-59, with the 40 bytes between them sent too. A single
    // range stays itself.
    const TRange r{ranges.front().first, ranges.back().last};
    // Only the header is shifted, not the bytes: 10-19 is announced as 11-19 but still carries ten
    // bytes.
    answer.contentRange =
        ContentRange(r.first + (misdeed == kFirstOff), r.last, size + (misdeed == kTotalOff));
    if (misdeed == kNoRange) answer.contentRange.clear();
    sent = Slice(script.file, r.first, r.last);
  } else {
    // Here each part has its own Content-Range with the true total, so kTotalOff and kNoRange
    // change nothing in this branch.
    answer.contentType = "multipart/byteranges; boundary=FUZZ";
    for (const TRange& r : ranges) {
      sent += "\r\n--FUZZ\r\nContent-Range: " +
              ContentRange(r.first + (misdeed == kFirstOff), r.last, size) + "\r\n\r\n";
      sent += Slice(script.file, r.first, r.last);
    }
    sent += "\r\n--FUZZ--\r\n";
  }
  // Done on the finished body: in a multipart one this touches only the end of the closing line,
  // and the parts stay whole.
  if (misdeed == kShort && !sent.empty()) sent.pop_back();
  if (misdeed == kLong) sent += 'x';
  if (!answered(answer)) return;
  for (std::size_t at = 0; at < sent.size(); at += piece) {
    // Looked at before each piece, so a callback that interrupts the connection stops the transfer
    // at the next one.
    if ((state_->cancelled && state_->cancelled->load()) || state_->interrupted->load())
      throw EHttpFailure(THttpFailure::kCancelled, "cancelled");
    if (!body(sent.data() + at, std::min(piece, sent.size() - at))) return;
  }
}

}  // namespace fendrel
