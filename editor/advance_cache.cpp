#include "editor/advance_cache.h"

#include <cmath>

#include "editor/editor_host.h"
#include "platform/utf.h"

namespace fendrel {
namespace {

constexpr float kUnmeasured = -1.0f;

}  // namespace

void TAdvanceCache::Clear() {
  asciiKnown_ = false;
  bmp_.clear();
}

double TAdvanceCache::Advance(char32_t c) const {
  if (c < 128) {
    if (!asciiKnown_) {
      for (char32_t a = 0; a < 128; ++a) ascii_[a] = static_cast<float>(host_.Advance(a));
      asciiKnown_ = true;
    }
    return ascii_[c];
  }
  if (c >= 0x10000) return host_.Advance(c);
  if (bmp_.empty()) bmp_.assign(0x10000, kUnmeasured);
  float& advance = bmp_[c];
  if (advance == kUnmeasured) advance = static_cast<float>(host_.Advance(c));
  return advance;
}

int TAdvanceCache::MeasureUtf8(std::string_view utf8) const {
  double width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80 && asciiKnown_) {
      width += ascii_[byte];
      ++i;
    } else {
      width += Advance(NextCodePoint(utf8, i));
    }
  }
  return static_cast<int>(std::ceil(width));
}

double TAdvanceCache::MeasureUtf16(std::u16string_view text) const {
  double width = 0;
  for (std::size_t i = 0; i < text.size();) width += Advance(NextCodePoint(text, i));
  return width;
}

}  // namespace fendrel
