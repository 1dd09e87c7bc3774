// Reading what a server says about the parts it sends: the Content-Range of a single part, and
// the parts of a multipart/byteranges body. Both come from outside and are checked, never
// trusted: a part that runs past the body is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fendrel {

struct TContentRange {
  bool ok = false;
  std::int64_t first = -1;  // -1 in "bytes */total"
  std::int64_t last = -1;
  std::int64_t total = -1;  // -1 for "*"
};

// A header line "Name: value" (its line end aside): false for a line without a colon.
struct THeaderField {
  std::string_view name;
  std::string_view value;  // without the blanks around it
};
bool ParseHeaderField(std::string_view line, THeaderField& field);

// "bytes FIRST-LAST/TOTAL", "bytes */TOTAL" or "bytes FIRST-LAST/*".
TContentRange ParseContentRange(std::string_view text);

// How long the answer's body is by its Content-Length, or by its one part's Content-Range when
// it has no Content-Length (a chunked answer); -1 when neither tells it.
std::int64_t BodyLength(std::string_view contentLength, std::string_view contentRange,
                        std::string_view contentType);

// The boundary of a "multipart/byteranges; boundary=..." type; empty for any other type.
std::string BoundaryOf(std::string_view contentType);

// Calls each(range, bytes) for every part of a multipart/byteranges body, in order; false when
// the body is not a whole one (each part seen so far has been told).
bool ForEachPart(std::string_view body, std::string_view boundary,
                 const std::function<void(const TContentRange&, std::string_view)>& each);

}  // namespace fendrel
