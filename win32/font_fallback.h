// Fonts for the characters the view's font has no glyph for, as Windows links fonts for some of
// its own controls and not for ExtTextOutW: Japanese, Chinese and Korean names drew as boxes.
// The candidates are made like the view's font, at its height, the first time one is needed.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

namespace fendrel {

class TFontFallback {
 public:
  explicit TFontFallback(HFONT main);
  ~TFontFallback();
  TFontFallback(const TFontFallback&) = delete;
  TFontFallback& operator=(const TFontFallback&) = delete;

  struct TFont {
    HFONT font = nullptr;
    int ascent = 0;  // for drawing on the view font's baseline
  };
  // A font that has a glyph for the character, null when none of the candidates has; dc is
  // any DC, its selection left as it was.
  const TFont* FontFor(HDC dc, wchar_t c);
  int MainAscent() const { return mainAscent_; }

 private:
  struct TCandidate {
    TFont made;
    bool tried = false;
  };
  HFONT main_;
  int mainAscent_ = 0;
  std::vector<TCandidate> candidates_;
};

// Whether the font selected into dc has a glyph for every unit of text.
bool HasEveryGlyph(HDC dc, const wchar_t* text, int length, std::vector<WORD>& glyphs);

}  // namespace fendrel
