// The caret, the selection, movement by keys and the mouse.
#include <algorithm>
#include <cmath>

#include "editor/editor.h"
#include "editor/word_rule.h"

namespace fendrel {

std::u16string TEditor::SelectedText() const {
  return TextBetween(SelectionStart(), SelectionEnd());
}

// A position out of range is clamped. Ending the typing run makes what is typed next an undo step
// of its own. The kept x is dropped, so Move has to put it back after a vertical step.
void TEditor::SetCaret(TPosition position, bool keepAnchor) {
  caret_ = document_.Clamp(position);
  if (!keepAnchor) anchor_ = caret_;
  preferredX_ = -1;
  history_.EndTyping();
  RestartBlink();
  NotifyCaret();
}

void TEditor::SelectAll() {
  anchor_ = TPosition{};
  caret_ = document_.End();
  history_.EndTyping();
  host_.Repaint();
  NotifyCaret();
  OfferSelection();
}

// Forward, the search starts at the caret, which a match leaves at its end, and backward at the
// selection's start, so repeating it steps on from the match just found. Without a match the
// selection stays as it was.
bool TEditor::Find(std::u16string_view needle, const TSearchOptions& options) {
  const TPosition from = options.backward ? SelectionStart() : caret_;
  const std::optional<TSearchMatch> match = FindText(document_, needle, from, options);
  if (!match) return false;
  anchor_ = match->start;
  caret_ = match->end;
  preferredX_ = -1;
  history_.EndTyping();
  EnsureCaretVisible();
  host_.Repaint();
  RestartBlink();
  NotifyCaret();
  OfferSelection();
  return true;
}

void TEditor::OfferSelection() {
  if (HasSelection()) host_.OfferSelection(TTextSpan(document_, SelectionStart(), SelectionEnd()));
}

void TEditor::NotifyCaret() const {
  if (host_.WantsChangeNotices()) host_.CaretMoved();
}

// A line break counts as one step: from a line's end the next place is column 0 of the line below.
// At either end of the text, from comes back unchanged, which leaves Delete with no selection and
// nothing to do.
TPosition TEditor::Neighbour(TPosition from, int step, bool words) const {
  const std::shared_ptr<const TLineShape> shape = Shape(from.line);
  if (step > 0) {
    if (from.column < shape->Length()) return {from.line, shape->Next(from.column, words)};
    if (from.line + 1 < LineCount()) return {from.line + 1, 0};
    return from;
  }
  if (from.column > 0) return {from.line, shape->Previous(from.column, words)};
  if (from.line > 0) return {from.line - 1, Shape(from.line - 1)->Length()};
  return from;
}

TPosition TEditor::LineMove(TPosition from, int lines) {
  const int x = preferredX_ >= 0 ? preferredX_
                                 : static_cast<int>(std::lround(Shape(from.line)->X(from.column)));
  const int target = std::clamp(from.line + lines, 0, LineCount() - 1);
  TPosition to = from;
  if (target != from.line) to = {target, Shape(target)->ColumnAt(x)};
  preferredX_ = x;
  return to;
}

void TEditor::Move(TMove unit, bool back, bool select) {
  TPosition to = caret_;
  switch (unit) {
    case TMove::kCharacter:
      // Without Shift, an arrow first drops the selection at its edge.
      if (!select && HasSelection())
        to = back ? SelectionStart() : SelectionEnd();
      else
        to = Neighbour(caret_, back ? -1 : 1, false);
      break;
    case TMove::kWord:
      to = Neighbour(caret_, back ? -1 : 1, true);
      break;
    case TMove::kLineStart:
      to = {caret_.line, 0};
      break;
    case TMove::kLineEnd:
      to = {caret_.line, Shape(caret_.line)->Length()};
      break;
    case TMove::kLine:
      to = LineMove(caret_, back ? -1 : 1);
      break;
    case TMove::kPage: {
      const int page = VisibleLines();
      to = LineMove(caret_, back ? -page : page);
      ScrollTo(firstLine_ + (back ? -page : page));
      break;
    }
    case TMove::kTextStart:
      to = TPosition{};
      break;
    case TMove::kTextEnd:
      to = document_.End();
      break;
  }
  // SetCaret clears preferredX_, so what LineMove stored is put aside first; otherwise passing
  // through a short line would lose the column.
  const int keptX = preferredX_;
  SetCaret(to, select);
  if (unit == TMove::kLine || unit == TMove::kPage) preferredX_ = keptX;  // for the next one
  EnsureCaretVisible();
  if (select) OfferSelection();
}

void TEditor::MouseDown(int x, int y, bool extend) {
  dragging_ = true;
  SetCaret(PositionAt(x, y), extend);
}

void TEditor::MouseDrag(int x, int y) {
  if (!dragging_) return;
  dragX_ = x;
  dragY_ = y;
  SetCaret(PositionAt(x, y), true);
  EnsureCaretVisible();
  const bool inside = x >= 0 && y >= 0 && x < viewportWidth_ && y < viewportHeight_;
  // autoScrolling_ lets the timer start once on leaving the view and stop once on coming back,
  // however many drag events arrive in between.
  if (inside && autoScrolling_) {
    host_.StopTimer(TEditorTimer::kAutoScroll);
    autoScrolling_ = false;
  } else if (!inside && !autoScrolling_) {
    host_.StartTimer(TEditorTimer::kAutoScroll, 50);
    autoScrolling_ = true;
  }
}

void TEditor::MouseUp() {
  if (autoScrolling_) host_.StopTimer(TEditorTimer::kAutoScroll);
  autoScrolling_ = false;
  if (dragging_) OfferSelection();
  dragging_ = false;
}

void TEditor::DoubleClick(int x, int y) {
  const TPosition at = PositionAt(x, y);
  const auto [start, end] = WordAt(LineText(at.line), at.column);
  // The first call puts both ends at the word's start, the second moves only the caret.
  SetCaret({at.line, start});
  SetCaret({at.line, end}, true);
  OfferSelection();
}

}  // namespace fendrel
