/*
 * Turns header text of an HTTP answer into numbers and views, and cuts a multipart/byteranges body
 * into its parts. One range parser serves both the length of a single-part answer and the walk
 * over a multipart body, where the header splitter finds each part's Content-Range. Malformed text
 * shows as false, an ok left false, -1 or an empty string. Nothing is kept between calls, and the
 * views handed out point into the caller's text, which must outlive them.
 */
#include "net/http_answer.h"

#include "text/ascii_case.h"

namespace fendrel {
namespace {

bool ParseNumber(std::string_view text, std::int64_t& number) {
  // Eighteen digits stay below 10^18, so the sum cannot overflow 64 bits. After a bad character
  // number may be left half read: go by the result.
  if (text.empty() || text.size() > 18) return false;
  number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool ParseHeaderField(std::string_view line, THeaderField& field) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view value = line.substr(colon + 1);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  field = {line.substr(0, colon), value};
  return true;
}

TContentRange ParseContentRange(std::string_view text) {
  TContentRange range;
  if (text.substr(0, 6) != "bytes ") return range;
  text.remove_prefix(6);
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return range;
  const std::string_view span = text.substr(0, slash);
  const std::string_view total = text.substr(slash + 1);
  if (total != "*" && !ParseNumber(total, range.total)) return range;
  if (span != "*") {
    const std::size_t dash = span.find('-');
    if (dash == std::string_view::npos || !ParseNumber(span.substr(0, dash), range.first) ||
        !ParseNumber(span.substr(dash + 1), range.last) || range.last < range.first)
      return range;
  }
  range.ok = true;
  return range;
}

std::int64_t BodyLength(std::string_view contentLength, std::string_view contentRange,
                        std::string_view contentType) {
  std::int64_t length = -1;
  if (ParseNumber(contentLength, length)) return length;
  const TContentRange part = ParseContentRange(contentRange);
  // 100-199 gives 100 bytes. A multipart body also holds delimiters and part headers, so no single
  // range tells its length.
  if (part.ok && part.first >= 0 && BoundaryOf(contentType).empty())
    return part.last - part.first + 1;
  return -1;
}

std::string BoundaryOf(std::string_view contentType) {
  if (!StartsWithIgnoringAsciiCase(contentType, "multipart/byteranges")) return {};
  for (std::size_t at = 0; at < contentType.size(); ++at) {
    if (!StartsWithIgnoringAsciiCase(contentType.substr(at), "boundary=")) continue;
    std::string_view value = contentType.substr(at + 9);
    if (!value.empty() && value.front() == '"') {
      value.remove_prefix(1);
      // Without a closing quote find gives npos, and the rest of the text is taken.
      return std::string(value.substr(0, value.find('"')));
    }
    return std::string(value.substr(0, value.find_first_of("; \t")));
  }
  return {};
}

bool ForEachPart(std::string_view body, std::string_view boundary,
                 const std::function<void(const TContentRange&, std::string_view)>& each) {
  const std::string delimiter = "--" + std::string(boundary);
  std::size_t at = body.find(delimiter);
  while (at != std::string_view::npos) {
    at += delimiter.size();
    if (body.substr(at, 2) == "--") return true;
    const std::size_t headersEnd = body.find("\r\n\r\n", at);
    if (headersEnd == std::string_view::npos) return false;
    TContentRange range;
    std::string_view headers = body.substr(at, headersEnd - at);
    while (!headers.empty()) {
      const std::size_t end = headers.find("\r\n");
      THeaderField field;
      // The rest of the delimiter's own line is empty here; having no colon, it is skipped.
      if (ParseHeaderField(headers.substr(0, end), field) &&
          EqualIgnoringAsciiCase(field.name, "Content-Range"))
        range = ParseContentRange(field.value);
      headers = end == std::string_view::npos ? std::string_view() : headers.substr(end + 2);
    }
    if (!range.ok || range.first < 0) return false;
    const std::size_t dataStart = headersEnd + 4;
    const auto length = static_cast<std::size_t>(range.last - range.first + 1);
    // substr would silently shorten a part that runs past the body.
    if (dataStart + length > body.size()) return false;
    each(range, body.substr(dataStart, length));
    // Searching on from the part's end keeps delimiter-like bytes inside its data from splitting
    // it.
    at = body.find(delimiter, dataStart + length);
  }
  return false;
}

}  // namespace fendrel
