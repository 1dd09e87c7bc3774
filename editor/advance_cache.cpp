#include "editor/advance_cache.h"

#include <cmath>

#include "editor/editor_host.h"
#include "platform/utf.h"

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
  std::int64_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80 && asciiKnown_) {
      width += ascii_[byte];
      ++i;
    } else {
      width += Units(NextCodePoint(utf8, i));
    }
  }
  return width;
}

}  // namespace fendrel
