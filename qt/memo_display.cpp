// The view's drawing, and the scroll bars and size it hands to the model.
#include <QPainter>
#include <QScrollBar>

#include "qt/memo.h"
#include "qt/qt_text_layout.h"

namespace fendrel {

void TMemo::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // While settingScrollBars_ is set the bars' values are not sent to the model; the viewport is
  // still repainted.
  if (!settingScrollBars_) {
    editor_.ScrollTo(verticalScrollBar()->value());
    editor_.ScrollHorizontallyTo(horizontalScrollBar()->value());
  }
  viewport()->update();
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  editor_.SetViewportSize(viewport()->width(), viewport()->height());
}

void TMemo::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const QPalette::ColorGroup group =
      !isEnabled() ? QPalette::Disabled
                   : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
  const QPalette& colors = palette();
  QTextCharFormat selected;
  selected.setBackground(colors.brush(group, QPalette::Highlight));
  selected.setForeground(colors.brush(group, QPalette::HighlightedText));
  painter.setPen(colors.color(group, QPalette::Text));

  const int height = editor_.LineHeight();
  // The viewport's two edges measured along the line, so that ForEachPieceBetween visits only the
  // pieces between them and a very long line costs no more to draw than its visible part.
  const double left = editor_.HorizontalOffset() - TEditor::kMargin;
  const double right = left + viewport()->width();
  const bool caretShown = editor_.CaretShown();
  for (int line = editor_.FirstVisibleLine(); line <= editor_.LastVisibleLine(); ++line) {
    const std::shared_ptr<const TLineShape> shape = editor_.Shape(line);
    const QPointF origin(editor_.LineLeft(), editor_.LineTop(line));
    const TEditor::TLineSelection selection = editor_.SelectionOn(line);
    // A selected line break shows as a block one space wide after the line's last character;
    // without it a selected empty line would show nothing.
    if (selection.lineBreak)
      painter.fillRect(
          QRectF(origin.x() + shape->X(shape->Length()), origin.y(), editor_.SpaceWidth(), height),
          selected.background());
    const int caretColumn =
        caretShown && line == editor_.Caret().line ? editor_.Caret().column : -1;
    shape->ForEachPieceBetween(left, right, [&](const TLineShape::TPieceView& piece) {
      QTextLayout& layout = static_cast<const TQtTextLayout*>(piece.layout)->Layout();
      const QPointF at(origin.x() + piece.x, origin.y());
      QList<QTextLayout::FormatRange> ranges;
      // The selection is cut to the piece and counted from the piece's start: columns 5 to 20 over
      // a piece from 10 to 30 give a range at 0 of length 10. Where they don't meet, end is not
      // above start and no range is added.
      const int start = std::max(selection.start, piece.start);
      const int end = std::min(selection.end, piece.end);
      if (end > start) ranges.append({start - piece.start, end - start, selected});
      layout.draw(&painter, at, ranges);
      // A column where two pieces meet lies within the bounds of both, so PieceStartOf decides
      // which one draws the caret. A caretColumn of -1 is below every piece start and draws none.
      if (caretColumn >= piece.start && caretColumn <= piece.end &&
          shape->PieceStartOf(caretColumn) == piece.start)
        layout.drawCursor(&painter, at, caretColumn - piece.start, TEditor::kCaretWidth);
    });
    editor_.LineDrawn(line, *shape);
  }
  editor_.PaintDone();
}

}  // namespace fendrel
