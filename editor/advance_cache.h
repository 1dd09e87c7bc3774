// Quick widths: a line's width as the sum of its characters' advances, each asked of the front
// end once and kept. Close to the drawn width, and cheap enough for a million lines.
#pragma once

#include <string_view>
#include <vector>

namespace fendrel {

class TEditorHost;

class TAdvanceCache {
 public:
  explicit TAdvanceCache(const TEditorHost& host) : host_(host) {}

  // Every advance asked again, as after a change of font.
  void Clear();
  double Advance(char32_t c) const;
  // The width of well-formed UTF-8, rounded up to a whole pixel.
  int MeasureUtf8(std::string_view utf8) const;
  double MeasureUtf16(std::u16string_view text) const;

 private:
  const TEditorHost& host_;
  mutable float ascii_[128] = {};
  mutable bool asciiKnown_ = false;
  mutable std::vector<float> bmp_;  // made when the first character beyond ASCII is met
};

}  // namespace fendrel
