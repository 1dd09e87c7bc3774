// A piece of a line measured by GDI in the view's font, for the text view's model: the caret's
// place before every column comes from one GetTextExtentExPointW, and ExtTextOutW draws it.
// Characters the font has no glyph for are measured and drawn in a fallback font, run by run.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_host.h"
#include "win32/font_fallback.h"

namespace fendrel {

class TGdiTextLayout : public TTextLayout {
 public:
  // dc has the view's font selected; fallback gives fonts for what it has no glyph for.
  TGdiTextLayout(std::u16string_view text, HDC dc, TFontFallback* fallback = nullptr);

  double Width() const override { return x_.back(); }
  double X(int column) const override;
  int ColumnAt(double x) const override;
  int NextCharacter(int column) const override;
  int PreviousCharacter(int column) const override;

  const std::wstring& Text() const { return text_; }
  // Draws the columns from from to to, the first one at x, on a line whose top is y: in the
  // view's font selected into dc, and each run of fallback characters in its own font on the
  // same baseline. options and clip are ExtTextOutW's.
  void Draw(HDC dc, int x, int y, int from, int to, UINT options, const RECT* clip) const;

 private:
  struct TRun {
    int start;
    int end;
    const TFontFallback::TFont* font;  // null: the view's font
  };
  // The runs of the text, by font; empty when the view's font has every glyph.
  std::vector<TRun> runs_;
  int mainAscent_ = 0;

  std::wstring text_;
  std::vector<int> x_;      // where the caret stands before each column, and after the last
  std::vector<int> stops_;  // the columns the caret may stop at, in order
};

}  // namespace fendrel
