// Quick widths: a line's width as the sum of its characters' advances, each asked of the front
// end once and kept, in 64ths of a pixel. Close to the drawn width, cheap enough for a million
// lines, and exact in sums: a line's width after an edit is its width less what went plus what
// came, to the unit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fendrel {

class TEditorHost;

class TAdvanceCache {
 public:
  explicit TAdvanceCache(const TEditorHost& host) : host_(host) {}

  // Every advance asked again, as after a change of font.
  static constexpr int kUnitsPerPixel = 64;

  void Clear();
  double Advance(char32_t c) const { return Units(c) / double{kUnitsPerPixel}; }
  std::int32_t Units(char32_t c) const;
  // The width of well-formed UTF-8, in 64ths of a pixel.
  std::int64_t MeasureUtf8(std::string_view utf8) const;

 private:
  const TEditorHost& host_;
  mutable std::int32_t ascii_[128] = {};
  mutable bool asciiKnown_ = false;
  mutable std::vector<std::int32_t> bmp_;  // made when the first character beyond ASCII is met
};

}  // namespace fendrel
