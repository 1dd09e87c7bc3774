// What a server sends about its parts, as arbitrary bytes: the first line as a Content-Range,
// the rest as a multipart/byteranges body. Every part told must lie inside the body and be as
// long as its range says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/http_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line = input.find('\n');
  fendrel::ParseContentRange(input.substr(0, line));
  if (line == std::string_view::npos) return 0;
  const std::string_view body = input.substr(line + 1);
  fendrel::ForEachPart(body, "B", [&](const fendrel::TContentRange& range, std::string_view bytes) {
    if (range.first < 0 || range.last < range.first ||
        static_cast<std::int64_t>(bytes.size()) != range.last - range.first + 1 ||
        bytes.data() < body.data() || bytes.data() + bytes.size() > body.data() + body.size())
      std::abort();
  });
  return 0;
}
