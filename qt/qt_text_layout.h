// A piece of a line laid out by Qt, for the text view's model.
#pragma once

#include <QFont>
#include <QTextLayout>
#include <string_view>

#include "editor/editor_host.h"

namespace fendrel {

class TQtTextLayout : public TTextLayout {
 public:
  TQtTextLayout(std::u16string_view text, const QFont& font);

  double Width() const override;
  double X(int column) const override;
  int ColumnAt(double x) const override;
  int NextCharacter(int column) const override;
  int PreviousCharacter(int column) const override;

  // For drawing.
  QTextLayout& Layout() const { return layout_; }

 private:
  mutable QTextLayout layout_;
};

}  // namespace fendrel
