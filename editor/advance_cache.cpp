#include "editor/advance_cache.h"

#include <cmath>

#include "editor/editor_host.h"
#include "text/utf.h"

namespace fendrel {
namespace {

constexpr std::int32_t kUnmeasured = -1;

}  // namespace

void TAdvanceCache::Clear() {
  asciiKnown_ = false;
  bmp_.clear();
}

std::int32_t TAdvanceCache::Units(char32_t c) const {
  auto units = [this](char32_t of) {
    return static_cast<std::int32_t>(std::lround(host_.Advance(of) * kUnitsPerPixel));
  };
  if (c < 128) {
    if (!asciiKnown_) {
      for (char32_t a = 0; a < 128; ++a) ascii_[a] = units(a);
      asciiKnown_ = true;
    }
    return ascii_[c];
  }
  if (c >= 0x10000) return units(c);
  if (bmp_.empty()) bmp_.assign(0x10000, kUnmeasured);
  std::int32_t& advance = bmp_[c];
  if (advance == kUnmeasured) advance = units(c);
  return advance;
}

std::int64_t TAdvanceCache::MeasureUtf8(std::string_view utf8) const {
  if (!asciiKnown_) Units('a');
  // Every line of a listing is measured as it comes: ASCII runs from the table, in a loop of
  // their own.
  const std::int32_t* ascii = ascii_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::int64_t width = 0;
  for (std::size_t i = 0; i < size;) {
    // Four at a time, into sums of their own, while all four are ASCII.
    std::int64_t sums[4] = {};
    for (; i + 4 <= size && ((bytes[i] | bytes[i + 1] | bytes[i + 2] | bytes[i + 3]) & 0x80) == 0;
         i += 4) {
      sums[0] += ascii[bytes[i]];
      sums[1] += ascii[bytes[i + 1]];
      sums[2] += ascii[bytes[i + 2]];
      sums[3] += ascii[bytes[i + 3]];
    }
    width += sums[0] + sums[1] + sums[2] + sums[3];
    while (i < size && bytes[i] < 0x80) width += ascii[bytes[i++]];
    if (i < size) width += Units(NextCodePoint(utf8, i));
  }
  return width;
}

}  // namespace fendrel
