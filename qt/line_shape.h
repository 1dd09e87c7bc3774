// One line of the text view as it is laid out: where each column is, which column is under a
// point, where the caret may stop, and its drawing. A long line is laid out in pieces, and only
// the pieces that are needed, so a line of millions of characters costs no more to show than
// the part in sight; the pieces are placed by the sum of their characters' advances.
#pragma once

#include <QFont>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPointF;
class QTextLayout;

namespace fendrel {

class TLineShape {
 public:
  // Characters a piece holds at most; a line up to this length is laid out whole, exactly.
  static constexpr int kPieceLength = 2048;
  // The width of a run of characters without laying it out.
  using TQuickWidth = std::function<qreal(QStringView)>;

  TLineShape(QString text, const QFont& font, const TQuickWidth& quickWidth);
  ~TLineShape();

  const QString& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  qreal Width() const;
  qreal X(int column) const;
  int ColumnAt(qreal x) const;
  // The next and the previous place the caret may stop, by character or by word.
  int Next(int column, bool words) const;
  int Previous(int column, bool words) const;

  struct TLook {
    int selectionStart = 0;  // columns; equal when nothing on the line is selected
    int selectionEnd = 0;
    QTextCharFormat selected;
    int cursorColumn = -1;  // -1: no caret on this line
    int cursorWidth = 1;
  };
  // Draws the part of the line between x = left and x = right, with the line's start at origin.
  void Draw(QPainter& painter, const QPointF& origin, qreal left, qreal right,
            const TLook& look) const;

 private:
  struct TPiece {
    int start;
    int end;
    qreal x;
    mutable std::unique_ptr<QTextLayout> layout;
  };

  QTextLayout& LayoutOf(const TPiece& piece) const;
  // The piece holding column; at a boundary between two, the later one unless before is set.
  const TPiece& PieceOf(int column, bool before = false) const;

  QString text_;
  QFont font_;
  std::vector<TPiece> pieces_;
  mutable int laidOut_ = 0;
};

}  // namespace fendrel
