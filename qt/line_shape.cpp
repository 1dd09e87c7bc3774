/*
 * Splits a line into pieces and maps between columns and x positions through them. The constructor
 * fixes each piece's columns and its x from the quick widths; a QTextLayout is made only when
 * LayoutOf is first asked for that piece. The queries find the piece by binary search, ask its
 * layout in columns counted from the piece's start, and add the start or x back. Because layouts
 * are made and dropped inside const methods, these are not for use from several threads at once.
 */
#include "qt/line_shape.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <climits>

namespace fendrel {
namespace {

// Pieces laid out at one time at most; scrolling along a long line drops the others.
constexpr int kLaidOutPieces = 64;

}  // namespace

TLineShape::TLineShape(QString text, const QFont& font, const TQuickWidth& quickWidth)
    : text_(std::move(text)), font_(font) {
  const int length = Length();
  qreal x = 0;
  // The test for start == 0 gives an empty line one empty piece, so pieces_ is never empty and
  // Width can take its last element. A line of 5000 plain characters gives 0 to 2048, 2048 to 4096
  // and 4096 to 5000.
  for (int start = 0; start < length || start == 0;) {
    int end = std::min(length, start + kPieceLength);
    // A surrogate pair stays in one piece.
    if (end < length && text_.at(end).isLowSurrogate()) --end;
    pieces_.push_back(TPiece{start, end, x, nullptr});
    if (end == length) break;
    x += quickWidth(QStringView(text_).mid(start, end - start));
    start = end;
  }
}

TLineShape::~TLineShape() = default;

QTextLayout& TLineShape::LayoutOf(const TPiece& piece) const {
  if (!piece.layout) {
    // At the limit every layout is dropped, not just the oldest. A reference returned earlier may
    // then dangle, so finish with one layout before asking for another.
    if (laidOut_ >= kLaidOutPieces) {
      for (const TPiece& p : pieces_) p.layout.reset();
      laidOut_ = 0;
    }
    auto layout =
        std::make_unique<QTextLayout>(text_.mid(piece.start, piece.end - piece.start), font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(INT_MAX / 256);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    piece.layout = std::move(layout);
    ++laidOut_;
  }
  return *piece.layout;
}

const TLineShape::TPiece& TLineShape::PieceOf(int column, bool before) const {
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), column,
                             [](int c, const TPiece& p) { return c < p.start; });
  if (it != pieces_.begin()) --it;
  // With pieces starting at 0 and 2048, column 2048 belongs to the second; with before set, it is
  // the end of the first. Previous needs that, as there is nothing to step back to at a piece's
  // start.
  if (before && it != pieces_.begin() && column == it->start) --it;
  return *it;
}

qreal TLineShape::Width() const {
  const TPiece& last = pieces_.back();
  return last.x + LayoutOf(last).lineAt(0).naturalTextWidth();
}

qreal TLineShape::X(int column) const {
  const TPiece& piece = PieceOf(column);
  return piece.x + LayoutOf(piece).lineAt(0).cursorToX(column - piece.start);
}

int TLineShape::ColumnAt(qreal x) const {
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), x,
                             [](qreal v, const TPiece& p) { return v < p.x; });
  // An x left of the line start falls to the first piece.
  if (it != pieces_.begin()) --it;
  return it->start + LayoutOf(*it).lineAt(0).xToCursor(x - it->x);
}

int TLineShape::Next(int column, bool words) const {
  if (column >= Length()) return Length();
  const TPiece& piece = PieceOf(column);
  const auto mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
  return piece.start + LayoutOf(piece).nextCursorPosition(column - piece.start, mode);
}

int TLineShape::Previous(int column, bool words) const {
  if (column <= 0) return 0;
  const TPiece& piece = PieceOf(column, true);
  const auto mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
  return piece.start + LayoutOf(piece).previousCursorPosition(column - piece.start, mode);
}

// left and right are measured from the line's start, as the pieces' x is; origin only places the
// drawing.
void TLineShape::Draw(QPainter& painter, const QPointF& origin, qreal left, qreal right,
                      const TLook& look) const {
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const TPiece& piece = pieces_[i];
    const qreal nextX = i + 1 < pieces_.size() ? pieces_[i + 1].x : piece.x + INT_MAX / 256;
    if (nextX < left) continue;
    if (piece.x > right) break;
    QTextLayout& layout = LayoutOf(piece);
    const QPointF at(origin.x() + piece.x, origin.y());
    QList<QTextLayout::FormatRange> ranges;
    const int start = std::max(look.selectionStart, piece.start);
    const int end = std::min(look.selectionEnd, piece.end);
    // A selection from 2000 to 2100 becomes 48 characters at 2000 in the first piece and 52 at 0
    // in the second.
    if (end > start) ranges.append({start - piece.start, end - start, look.selected});
    layout.draw(&painter, at, ranges);
    // A column where two pieces meet lies within both; asking PieceOf draws the caret only in the
    // later one.
    if (look.cursorColumn >= piece.start && look.cursorColumn <= piece.end &&
        &PieceOf(look.cursorColumn) == &piece)
      layout.drawCursor(&painter, at, look.cursorColumn - piece.start, look.cursorWidth);
  }
}

}  // namespace fendrel
