// A piece of a line measured by GDI in the view's font, for the text view's model: the caret's
// place before every column comes from one GetTextExtentExPointW, and ExtTextOutW draws it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_host.h"

namespace fendrel {

class TGdiTextLayout : public TTextLayout {
 public:
  // dc has the view's font selected.
  TGdiTextLayout(std::u16string_view text, HDC dc);

  double Width() const override { return x_.back(); }
  double X(int column) const override;
  int ColumnAt(double x) const override;
  int NextCharacter(int column) const override;
  int PreviousCharacter(int column) const override;

  const std::wstring& Text() const { return text_; }

 private:
  std::wstring text_;
  std::vector<int> x_;      // where the caret stands before each column, and after the last
  std::vector<int> stops_;  // the columns the caret may stop at, in order
};

}  // namespace fendrel
