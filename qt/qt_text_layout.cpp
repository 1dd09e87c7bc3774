#include "qt/qt_text_layout.h"

#include <QTextOption>
#include <climits>

#include "qt/qt_text.h"

namespace fendrel {

TQtTextLayout::TQtTextLayout(std::u16string_view text, const QFont& font)
    : layout_(ToQString(text), font) {
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout_.setTextOption(option);
  layout_.setCacheEnabled(true);
  layout_.beginLayout();
  QTextLine line = layout_.createLine();
  // Qt lays out in fixed point with 64 steps to the unit, so INT_MAX itself would overflow; this
  // gives 8388607.
  line.setLineWidth(INT_MAX / 256);
  line.setPosition(QPointF(0, 0));
  layout_.endLayout();
}

double TQtTextLayout::Width() const {
  // The text's own extent, not the huge line width set above.
  return layout_.lineAt(0).naturalTextWidth();
}

double TQtTextLayout::X(int column) const {
  return layout_.lineAt(0).cursorToX(column);
}

int TQtTextLayout::ColumnAt(double x) const {
  return layout_.lineAt(0).xToCursor(x);
}

int TQtTextLayout::NextCharacter(int column) const {
  return layout_.nextCursorPosition(column, QTextLayout::SkipCharacters);
}

int TQtTextLayout::PreviousCharacter(int column) const {
  return layout_.previousCursorPosition(column, QTextLayout::SkipCharacters);
}

}  // namespace fendrel
