// One line of the text view as it is laid out: where each column is, which column is under a
// point, and where the caret may stop. A long line is laid out in pieces, and only the pieces
// that are needed, so a line of millions of characters costs no more to show than the part in
// sight; the pieces are placed by the sum of their characters' advances.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_host.h"

namespace fendrel {

class TLineShape {
 public:
  // Characters a piece holds at most; a line up to this length is laid out whole, exactly.
  static constexpr int kPieceLength = 2048;
  // The width of a run of characters without laying it out.
  using TQuickWidth = std::function<double(std::u16string_view)>;

  TLineShape(std::u16string text, const TEditorHost& host, const TQuickWidth& quickWidth);
  ~TLineShape();

  const std::u16string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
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
    mutable std::unique_ptr<TTextLayout> layout;
  };

  const TTextLayout& LayoutOf(const TPiece& piece) const;
  const TPiece& PieceAt(int column, bool before = false) const;
  TPieceView View(const TPiece& piece) const;

  std::u16string text_;
  const TEditorHost& host_;
  std::vector<TPiece> pieces_;
  mutable int laidOut_ = 0;
};

}  // namespace fendrel
