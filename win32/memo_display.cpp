// The view's drawing: the lines in sight, into a bitmap first so nothing flickers, and the
// system caret put where the model's caret is.
#include <algorithm>
#include <cmath>

#include "win32/gdi_text_layout.h"
#include "win32/memo.h"
#include "win32/memo_accessible.h"

namespace fendrel {
namespace {

int Round(double value) {
  return static_cast<int>(std::lround(value));
}

}  // namespace

void TMemo::Paint() {
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(hwnd_, &ps);
  RECT client{};
  GetClientRect(hwnd_, &client);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max<LONG>(1, client.right),
                                          std::max<LONG>(1, client.bottom));
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font_);

  // Switched off, the view is drawn as Windows draws a disabled edit box.
  const bool on = Enabled();
  const COLORREF background = GetSysColor(on ? COLOR_WINDOW : COLOR_BTNFACE);
  const COLORREF ink = GetSysColor(on ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  const COLORREF selectedBackground = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF selectedInk = GetSysColor(COLOR_HIGHLIGHTTEXT);
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);

  const int height = editor_.LineHeight();
  const double left = editor_.HorizontalOffset() - TEditor::kMargin;
  const double right = left + client.right;
  for (int line = editor_.FirstVisibleLine(); line <= editor_.LastVisibleLine(); ++line) {
    const std::shared_ptr<const TLineShape> shape = editor_.Shape(line);
    const double originX = editor_.LineLeft();
    const int y = editor_.LineTop(line);
    const TEditor::TLineSelection selection = editor_.SelectionOn(line);
    shape->ForEachPieceBetween(left, right, [&](const TLineShape::TPieceView& piece) {
      const auto& layout = *static_cast<const TGdiTextLayout*>(piece.layout);
      const std::wstring& text = layout.Text();
      const int x = Round(originX + piece.x);
      layout.Draw(dc, x, y, 0, static_cast<int>(text.size()), 0, nullptr);
      const int from = std::max(selection.start, piece.start) - piece.start;
      const int to = std::min(selection.end, piece.end) - piece.start;
      if (to > from) {
        const RECT band{x + Round(layout.X(from)), y, x + Round(layout.X(to)), y + height};
        // The band is filled first: a selection over runs of two fonts is drawn run by run.
        HBRUSH selected = CreateSolidBrush(selectedBackground);
        FillRect(dc, &band, selected);
        DeleteObject(selected);
        SetTextColor(dc, selectedInk);
        layout.Draw(dc, band.left, y, from, to, ETO_CLIPPED, &band);
        SetTextColor(dc, ink);
      }
    });
    if (selection.lineBreak) {  // the selected line break, a space wide
      const int x = Round(originX + shape->X(shape->Length()));
      const RECT band{x, y, x + std::max(1, Round(editor_.SpaceWidth())), y + height};
      HBRUSH brush = CreateSolidBrush(selectedBackground);
      FillRect(dc, &band, brush);
      DeleteObject(brush);
    }
    editor_.LineDrawn(line, *shape);
  }

  BitBlt(screen, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
         ps.rcPaint.bottom - ps.rcPaint.top, dc, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EndPaint(hwnd_, &ps);
  editor_.PaintDone();
  UpdateCaret();
}

void TMemo::UpdateCaret() {
  if (hasCaret_) {
    const TRect caret = editor_.CaretRect();
    SetCaretPos(caret.x + 1, caret.y);
  }
  // The value screen readers read is the caret's line.
  const std::uint64_t generation = editor_.Document().Lines().Generation();
  if (accessible_ && (editor_.Caret().line != toldLine_ || generation != toldGeneration_))
    accessible_->ValueChanged();
  toldLine_ = editor_.Caret().line;
  toldGeneration_ = generation;
}

}  // namespace fendrel
