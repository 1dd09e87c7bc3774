/*
 * Turns columns of a line into x positions and back, and finds caret stops, by way of pieces. The
 * constructor fixes where the pieces start from the widths it is given; after that a query picks
 * its piece by binary search, has LayoutOf lay it out through the host, and adds the piece's start
 * to the answer. Layouts are made on demand and kept in a small store that even const queries
 * change. Word stops are sought in the text itself, not in the layouts.
 */
#include "editor/line_shape.h"

#include <algorithm>

#include "editor/word_rule.h"
#include "text/utf.h"

namespace fendrel {
namespace {

// Pieces laid out at one time at most; scrolling along a long line drops the others.
constexpr int kLaidOutPieces = 64;

}  // namespace

TLineShape::TLineShape(std::string_view bytes, std::span<const TLinePiece> pieces,
                       const TEditorHost& host, double unitsPerPixel)
    : bytes_(bytes), host_(host) {
  // Summed as whole units and divided only for each start, so rounding does not pile up. At 64
  // units to the pixel, widths of 6400 and 3200 put the pieces at 0 and 100.
  std::int64_t width = 0;
  std::size_t byte = 0;
  pieces_.reserve(std::max<std::size_t>(1, pieces.size()));
  for (const TLinePiece& piece : pieces) {
    const int start = length_;
    length_ += static_cast<int>(piece.length16);
    pieces_.push_back(TPiece{start, length_, static_cast<double>(width) / unitsPerPixel, byte});
    width += piece.width;
    byte += piece.bytes;
  }
  // An empty line gets one empty piece, since the lookups below count on there being one.
  if (pieces_.empty()) pieces_.push_back(TPiece{0, 0, 0, 0});
}

TLineShape::~TLineShape() = default;

// Layouts are found by the piece's address, so the piece must be an element of pieces_, and
// pieces_ must not change after construction. Reaching the limit drops all layouts at once, and
// with them the references handed out before.
const TTextLayout& TLineShape::LayoutOf(const TPiece& piece) const {
  for (const TLaidOut& done : laidOut_)
    if (done.piece == &piece) return *done.layout;
  if (static_cast<int>(laidOut_.size()) >= kLaidOutPieces) laidOut_.clear();
  const std::size_t end = &piece == &pieces_.back() ? bytes_.size() : (&piece + 1)->byte;
  TLaidOut made{&piece, Utf8ToUtf16(bytes_.substr(piece.byte, end - piece.byte)), nullptr};
  made.layout = host_.Layout(made.text);
  laidOut_.push_back(std::move(made));
  return *laidOut_.back().layout;
}

// Steps back from the first piece that starts beyond column. With starts at 0 and 2048, column
// 2048 gives the second piece, or the first when before is set.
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

std::u16string TLineShape::TextOf(int from, int to) const {
  auto byteAt = [this](int column) {
    const TPiece& piece = PieceAt(column);
    // Counts from the piece's first byte, not the line's, so a far column costs no more than a
    // near one.
    return Utf8OffsetAfterUnits(bytes_, piece.byte, static_cast<std::size_t>(column - piece.start));
  };
  const std::size_t start = byteAt(from);
  return Utf8ToUtf16(bytes_.substr(start, byteAt(to) - start));
}

double TLineShape::Width() const {
  const TPiece& last = pieces_.back();
  // The last piece is measured by its layout, so this can differ from the sum the store keeps.
  return last.x + LayoutOf(last).Width();
}

double TLineShape::X(int column) const {
  const TPiece& piece = PieceAt(column);
  return piece.x + LayoutOf(piece).X(column - piece.start);
}

int TLineShape::ColumnAt(double x) const {
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), x,
                             [](double v, const TPiece& p) { return v < p.x; });
  // A point left of the line falls to the first piece, one beyond its end to the last.
  if (it != pieces_.begin()) --it;
  return it->start + LayoutOf(*it).ColumnAt(x - it->x);
}

// A word may run through many pieces: the text looked at starts with a piece or two around the
// column and doubles until the stop lies inside it or it reaches the end of the line.
int TLineShape::Next(int column, bool words) const {
  if (column >= Length()) return Length();
  const TPiece& piece = PieceAt(column);
  if (!words) return piece.start + LayoutOf(piece).NextCharacter(column - piece.start);
  for (int span = 2 * kPieceLength;; span *= 2) {
    // Compared by subtraction, so that start plus span cannot overflow. The end is then moved back
    // to a piece's start, which does not split a surrogate pair.
    const int reach = span >= Length() - piece.start ? Length() : piece.start + span;
    const int end = reach == Length() ? reach : PieceAt(reach).start;
    const int stop = piece.start + NextWordStop(TextOf(piece.start, end), column - piece.start);
    // A stop at the very end of the text may only be where the text was cut, so a longer one is
    // tried, unless the line ends there.
    if (stop < end || end == Length()) return stop;
  }
}

int TLineShape::Previous(int column, bool words) const {
  if (column <= 0) return 0;
  // At a boundary the character before column belongs to the earlier piece; the later one has
  // nothing to step back over.
  const TPiece& piece = PieceAt(column, true);
  if (!words) return piece.start + LayoutOf(piece).PreviousCharacter(column - piece.start);
  for (int span = 2 * kPieceLength;; span *= 2) {
    const int start = column - span <= 0 ? 0 : PieceAt(column - span).start;
    const int stop = start + PreviousWordStop(TextOf(start, column), column - start);
    // The mirror of Next: a stop at start may lie inside a word that began earlier, unless start
    // is 0.
    if (stop > start || start == 0) return stop;
  }
}

void TLineShape::ForEachPieceBetween(double left, double right,
                                     const std::function<void(const TPieceView&)>& draw) const {
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const TPiece& piece = pieces_[i];
    // Pieces lie in order of x, so none after this one can reach the range. One is skipped when
    // its successor starts left of it; the last has no successor and is handed over even if it
    // ends before left.
    if (piece.x > right) break;
    if (i + 1 < pieces_.size() && pieces_[i + 1].x < left) continue;
    draw(View(piece));
  }
}

}  // namespace fendrel
