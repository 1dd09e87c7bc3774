// One line of the text view as it is laid out: where each column is, which column is under a
// point, and where the caret may stop. A long line is laid out in pieces, and only the pieces
// that are needed, so a line of millions of characters costs no more to show than the part in
// sight; the pieces are placed by the sum of their characters' advances, which the line store
// keeps, and their text is made from the line's bytes only when they are laid out.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_host.h"
#include "editor/line_store.h"

namespace fendrel {

class TLineShape {
 public:
  // Characters a piece holds at most; a line up to this length is laid out whole, exactly.
  static constexpr int kPieceLength = TLineStore::kPieceLength;

  // The line's bytes must stay as they are while the shape lives (until the text changes);
  // the pieces' widths are in units of which unitsPerPixel make a pixel.
  TLineShape(std::string_view bytes, std::span<const TLinePiece> pieces, const TEditorHost& host,
             double unitsPerPixel);
  ~TLineShape();

  int Length() const { return length_; }
  double Width() const;
  double X(int column) const;
  int ColumnAt(double x) const;
  // The next and the previous place the caret may stop, by character or by word.
  int Next(int column, bool words) const;
  int Previous(int column, bool words) const;

  // A piece as the front end draws it: its columns, where it starts, and its layout.
  struct TPieceView {
    int start;
    int end;
    double x;
    const TTextLayout* layout;
  };
  // Hands each piece that reaches into the part of the line between x = left and x = right to
  // draw, in order. A view lives only until the next piece is laid out.
  void ForEachPieceBetween(double left, double right,
                           const std::function<void(const TPieceView&)>& draw) const;
  // The first column of the piece that holds column; at a boundary between two, the later one.
  int PieceStartOf(int column) const { return PieceAt(column).start; }

 private:
  struct TPiece {
    int start;
    int end;
    double x;
    std::size_t byte;  // where its bytes begin in the line
  };
  // A piece laid out, with the text its layout was made from.
  struct TLaidOut {
    const TPiece* piece;
    std::u16string text;
    std::unique_ptr<TTextLayout> layout;
  };

  const TTextLayout& LayoutOf(const TPiece& piece) const;
  const TPiece& PieceAt(int column, bool before = false) const;
  TPieceView View(const TPiece& piece) const;
  // The text of the columns [from, to), which lie on caret stops.
  std::u16string TextOf(int from, int to) const;

  std::string_view bytes_;
  const TEditorHost& host_;
  std::vector<TPiece> pieces_;
  int length_ = 0;
  mutable std::vector<TLaidOut> laidOut_;
};

}  // namespace fendrel
