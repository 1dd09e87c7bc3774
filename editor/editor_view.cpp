// Where the text is in the view: line shapes, scrolling, geometry, painting's bookkeeping, the
// caret's blink and the work put off until a run of changes is over.
#include <algorithm>
#include <cmath>

#include "editor/editor.h"

namespace fendrel {
namespace {

// Rounds to the nearest pixel; a plain cast would cut towards zero.
int Round(double value) {
  return static_cast<int>(std::lround(value));
}

}  // namespace

// ---- Lines as laid out -------------------------------------------------------------------

// Lines laid out lately are kept until the text or the font changes.
std::shared_ptr<const TLineShape> TEditor::Shape(int line) const {
  // A shape looks straight into its line's bytes, so a new generation of the store makes the kept
  // ones unusable. The size test only bounds memory: a shape that a caller still holds lives on
  // through its shared pointer.
  if (shapesGeneration_ != document_.Lines().Generation() || shapes_.size() > 256) {
    shapes_.clear();
    shapesGeneration_ = document_.Lines().Generation();
  }
  std::shared_ptr<const TLineShape>& shape = shapes_[line];
  if (!shape) {
    // A long line's pieces are kept by the store; a short one is cut when it is shown.
    const TLineStore& lines = document_.Lines();
    std::span<const TLinePiece> pieces = lines.Pieces(line);
    // The span may point into this vector, so it has to outlive the constructor below, which
    // copies what it needs of the pieces.
    std::vector<TLinePiece> cut;
    if (pieces.empty()) {
      cut = lines.PiecesOf(lines.Line(line));
      pieces = cut;
    }
    shape = std::make_shared<const TLineShape>(lines.Line(line), pieces, host_,
                                               TAdvanceCache::kUnitsPerPixel);
  }
  return shape;
}

int TEditor::LineHeight() const {
  // At least 1, because the geometry below divides by it.
  return std::max(1, host_.LineHeight());
}

void TEditor::FontChanged() {
  // The old font's advances must go before the store measures again, since its measure reads
  // through this cache.
  advances_.Clear();
  document_.Lines().Remeasure(
      [this](std::string_view utf8) { return advances_.MeasureUtf8(utf8); });
  shapes_.clear();
  Changed();
}

// The store's extent is a sum of single advances, and the line as laid out may come out wider. The
// extent is only raised here, and the generation stays as it is, so the kept shapes remain valid.
bool TEditor::TakeDrawnWidth(int line, const TLineShape& shape) {
  const int drawn = static_cast<int>(std::ceil(shape.Width()));
  if (drawn <= document_.Lines().Extent(line)) return false;
  document_.Lines().SetExtent(line, drawn);
  return true;
}

void TEditor::LineDrawn(int line, const TLineShape& shape) {
  // Only noted while painting; PaintDone then asks once for new scroll ranges, however many lines
  // grew.
  if (TakeDrawnWidth(line, shape)) widerLineDrawn_ = true;
}

void TEditor::PaintDone() {
  if (widerLineDrawn_) Changed();
  widerLineDrawn_ = false;
}

TEditor::TLineSelection TEditor::SelectionOn(int line) const {
  const TPosition from = SelectionStart();
  const TPosition to = SelectionEnd();
  if (!HasSelection() || line < from.line || line > to.line) return {};
  return {line == from.line ? from.column : 0, line == to.line ? to.column : Shape(line)->Length(),
          line < to.line};
}

// ---- Geometry ----------------------------------------------------------------------------

int TEditor::LastVisibleLine() const {
  return std::min(LineCount() - 1, firstLine_ + viewportHeight_ / LineHeight() + 1);
}

int TEditor::VisibleLines() const {
  // Counts whole lines, and at least one, so that a page is never zero in a very low view.
  return std::max(1, (viewportHeight_ - kMargin) / LineHeight());
}

TPosition TEditor::PositionAt(int x, int y) const {
  const int height = LineHeight();
  const int offset = y - kMargin;
  const int row = offset >= 0 ? offset / height : -((-offset + height - 1) / height);
  const int line = std::clamp(firstLine_ + row, 0, LineCount() - 1);
  return {line, Shape(line)->ColumnAt(x - LineLeft())};
}

TRect TEditor::CharacterRect(TPosition position) const {
  const std::shared_ptr<const TLineShape> shape = Shape(position.line);
  const int x = LineLeft() + Round(shape->X(position.column));
  // At the line's end there is no next stop, and the width of a space stands in.
  const int next =
      position.column < shape->Length() ? shape->Next(position.column, false) : position.column;
  const int width =
      next > position.column ? LineLeft() + Round(shape->X(next)) - x : Round(SpaceWidth());
  return {x, LineTop(position.line), std::max(1, width), LineHeight()};
}

TRect TEditor::CaretRect() const {
  const int x = LineLeft() + Round(Shape(caret_.line)->X(caret_.column));
  // One pixel more on either side than the caret itself.
  return {x - 1, LineTop(caret_.line), kCaretWidth + 2, LineHeight()};
}

void TEditor::SetViewportSize(int width, int height) {
  viewportWidth_ = width;
  viewportHeight_ = height;
  UpdateScrollBars();
}

// ---- Scrolling ---------------------------------------------------------------------------

int TEditor::VerticalMaximum() const {
  return std::max(0, LineCount() - VisibleLines());
}

int TEditor::HorizontalMaximum() const {
  // Room for the caret after the last character of the widest line, with a margin on both sides.
  const int content = kMargin + document_.Lines().MaxExtent() + kCaretWidth + kMargin;
  return std::max(0, content - viewportWidth_);
}

void TEditor::ScrollTo(int firstLine) {
  MoveScrollPosition(firstLine_, firstLine, VerticalMaximum());
}

void TEditor::ScrollHorizontallyTo(int x) {
  MoveScrollPosition(xOffset_, x, HorizontalMaximum());
}

// position is firstLine_ or xOffset_ itself, changed in place. A target that clamps to the present
// value costs neither a repaint nor a setting of the bars.
void TEditor::MoveScrollPosition(int& position, int target, int maximum) {
  const int clamped = std::clamp(target, 0, maximum);
  if (clamped == position) return;
  position = clamped;
  // While the ranges are due, the bars are set with them, soon.
  if (!scrollBarsDue_) SetBars();
  host_.Repaint();
}

void TEditor::ScrollToLine(int line) {
  // Settles what is due first, so that ScrollTo sets the bars at once.
  UpdateScrollBars();
  ScrollTo(line);
}

void TEditor::UpdateScrollBars() {
  // Cleared here, so a deferred call still on its way does not do the work again. Both positions
  // are clamped because the text may have shrunk or the view grown.
  scrollBarsDue_ = false;
  firstLine_ = std::clamp(firstLine_, 0, VerticalMaximum());
  xOffset_ = std::clamp(xOffset_, 0, HorizontalMaximum());
  SetBars();
  host_.Repaint();
}

void TEditor::SetBars() {
  host_.SetScrollBars({VerticalMaximum(), VisibleLines(), firstLine_},
                      {HorizontalMaximum(), std::max(1, viewportWidth_), xOffset_});
}

void TEditor::EnsureCaretVisible() {
  const std::shared_ptr<const TLineShape> shape = Shape(caret_.line);
  // Taken before the ranges are set: with too small an extent, the horizontal scroll below would
  // be clamped short of the caret.
  TakeDrawnWidth(caret_.line, *shape);
  UpdateScrollBars();

  const int page = VisibleLines();
  if (caret_.line < firstLine_)
    ScrollTo(caret_.line);
  else if (caret_.line >= firstLine_ + page)
    ScrollTo(caret_.line - page + 1);

  const int x = kMargin + Round(shape->X(caret_.column));
  const int width = viewportWidth_;
  // Scrolls a quarter of the view further than needed, so that typing on does not scroll at each
  // key. In a view 400 wide, a caret past the right edge lands about 100 pixels inside it.
  if (x - kMargin < xOffset_)
    ScrollHorizontallyTo(x - kMargin - width / 4);
  else if (x + kCaretWidth + kMargin > xOffset_ + width)
    ScrollHorizontallyTo(x + kCaretWidth + kMargin - width + width / 4);
  host_.Repaint();
}

// Many changes in a row (a listing of a million lines) set the scroll bars once, afterwards.
void TEditor::Changed() {
  if (scrollBarsDue_) return;  // the whole view is due to be drawn already
  scrollBarsDue_ = true;
  host_.PostDeferred();
  host_.Repaint();
}

void TEditor::RunDeferred() {
  // The bars may have been set by a direct call meanwhile, but appended lines are still to be
  // told, so that step does not depend on the flag.
  if (scrollBarsDue_) UpdateScrollBars();
  NoticeAppended();
}

// ---- Focus, the caret's blink and timers -------------------------------------------------

void TEditor::SetFocused(bool focused) {
  focused_ = focused;
  if (!focused) {
    // Losing the focus ends a drag; otherwise the timer would go on moving the caret.
    host_.StopTimer(TEditorTimer::kAutoScroll);
    autoScrolling_ = dragging_ = false;
  }
  RestartBlink();
}

void TEditor::SetEnabled(bool enabled) {
  enabled_ = enabled;
  RestartBlink();
}

void TEditor::RestartBlink() {
  // Shown at once and timed anew; without a blink time it stays shown.
  caretShown_ = true;
  const int blink = host_.CaretBlinkTime();
  if (focused_ && enabled_ && blink > 0)
    host_.StartTimer(TEditorTimer::kCaretBlink, blink);
  else
    host_.StopTimer(TEditorTimer::kCaretBlink);
  host_.Repaint();
}

void TEditor::Tick(TEditorTimer timer) {
  if (timer == TEditorTimer::kCaretBlink) {
    caretShown_ = !caretShown_;
    host_.Repaint();
  } else if (timer == TEditorTimer::kAutoScroll) {
    // The drag's last point is looked up again at each tick. Once the view has scrolled, the same
    // point lies over a further line, so the caret keeps moving while the mouse rests outside.
    SetCaret(PositionAt(dragX_, dragY_), true);
    EnsureCaretVisible();
  }
}

}  // namespace fendrel
