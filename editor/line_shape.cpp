#include "editor/line_shape.h"

#include <algorithm>

#include "editor/word_rule.h"

namespace fendrel {
namespace {

// Pieces laid out at one time at most; scrolling along a long line drops the others.
constexpr int kLaidOutPieces = 64;

bool IsLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

TLineShape::TLineShape(std::u16string text, const TEditorHost& host, const TQuickWidth& quickWidth)
    : text_(std::move(text)), host_(host) {
  const int length = Length();
  double x = 0;
  for (int start = 0; start < length || start == 0;) {
    int end = std::min(length, start + kPieceLength);
    // A surrogate pair stays in one piece.
    if (end < length && IsLowSurrogate(text_[end])) --end;
    pieces_.push_back(TPiece{start, end, x, nullptr});
    if (end == length) break;
    x += quickWidth(std::u16string_view(text_).substr(start, end - start));
    start = end;
  }
}

TLineShape::~TLineShape() = default;

const TTextLayout& TLineShape::LayoutOf(const TPiece& piece) const {
  if (!piece.layout) {
    if (laidOut_ >= kLaidOutPieces) {
      for (const TPiece& p : pieces_) p.layout.reset();
      laidOut_ = 0;
    }
    piece.layout =
        host_.Layout(std::u16string_view(text_).substr(piece.start, piece.end - piece.start));
    ++laidOut_;
  }
  return *piece.layout;
}

const TLineShape::TPiece& TLineShape::PieceAt(int column, bool before) const {
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), column,
                             [](int c, const TPiece& p) { return c < p.start; });
  if (it != pieces_.begin()) --it;
  if (before && it != pieces_.begin() && column == it->start) --it;
  return *it;
}

TLineShape::TPieceView TLineShape::View(const TPiece& piece) const {
  return {piece.start, piece.end, piece.x, &LayoutOf(piece)};
}

double TLineShape::Width() const {
  const TPiece& last = pieces_.back();
  return last.x + LayoutOf(last).Width();
}

double TLineShape::X(int column) const {
  const TPiece& piece = PieceAt(column);
  return piece.x + LayoutOf(piece).X(column - piece.start);
}

int TLineShape::ColumnAt(double x) const {
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), x,
                             [](double v, const TPiece& p) { return v < p.x; });
  if (it != pieces_.begin()) --it;
  return it->start + LayoutOf(*it).ColumnAt(x - it->x);
}

int TLineShape::Next(int column, bool words) const {
  if (column >= Length()) return Length();
  if (words) return NextWordStop(text_, column);
  const TPiece& piece = PieceAt(column);
  return piece.start + LayoutOf(piece).NextCharacter(column - piece.start);
}

int TLineShape::Previous(int column, bool words) const {
  if (column <= 0) return 0;
  if (words) return PreviousWordStop(text_, column);
  const TPiece& piece = PieceAt(column, true);
  return piece.start + LayoutOf(piece).PreviousCharacter(column - piece.start);
}

void TLineShape::ForEachPieceBetween(double left, double right,
                                     const std::function<void(const TPieceView&)>& draw) const {
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const TPiece& piece = pieces_[i];
    if (piece.x > right) break;
    if (i + 1 < pieces_.size() && pieces_[i + 1].x < left) continue;
    draw(View(piece));
  }
}

}  // namespace fendrel
