/*
 * Turns an offset into a line and column, steps within that line by its shape, and turns the
 * result back into an offset. The next and previous steps are the base: finding a unit's start,
 * expanding a range and moving it or one of its ends are all built from them. At the ends of the
 * text those steps return the end itself, and a step that goes nowhere is what stops the moving
 * loops.
 */
#include "editor/text_range.h"

#include <algorithm>

#include "editor/editor.h"

namespace fendrel {
namespace {

int LineStart(const TEditor& editor, int line) {
  return editor.OffsetOf({line, 0});
}

}  // namespace

int NextUnitStart(const TEditor& editor, int offset, TTextUnit unit) {
  const int count = editor.CharacterCount();
  if (offset >= count) return count;
  const TPosition at = editor.PositionOf(std::max(0, offset));
  const bool last = at.line + 1 >= editor.LineCount();
  const int nextLine = last ? count : LineStart(editor, at.line + 1);
  switch (unit) {
    case TTextUnit::kDocument:
      return count;
    case TTextUnit::kLine:
    case TTextUnit::kParagraph:
      return nextLine;
    case TTextUnit::kCharacter:
    case TTextUnit::kWord: {
      const int length = editor.Document().LineLength(at.line);
      if (at.column >= length) return nextLine;  // the line break is a character of its own
      const int column = editor.Shape(at.line)->Next(at.column, unit == TTextUnit::kWord);
      // A line's last word runs to its end, its line break with it.
      if (unit == TTextUnit::kWord && column >= length) return nextLine;
      return offset - at.column + column;
    }
  }
  return count;
}

int PreviousUnitStart(const TEditor& editor, int offset, TTextUnit unit) {
  if (offset <= 0) return 0;
  const int count = editor.CharacterCount();
  offset = std::min(offset, count);
  const TPosition at = editor.PositionOf(offset);
  const int lineStart = offset - at.column;
  switch (unit) {
    case TTextUnit::kDocument:
      return 0;
    case TTextUnit::kLine:
    case TTextUnit::kParagraph:
      // A positive offset at column 0 has a line break before it, so there is a line above.
      return at.column > 0 ? lineStart : LineStart(editor, at.line - 1);
    case TTextUnit::kCharacter:
      if (at.column == 0) return offset - 1;  // the line break before
      return lineStart + editor.Shape(at.line)->Previous(at.column, false);
    case TTextUnit::kWord: {
      if (at.column > 0) return lineStart + editor.Shape(at.line)->Previous(at.column, true);
      // From a line's start the step goes to the last word of the line above; an empty line has no
      // word and is a stop itself.
      const int previous = at.line - 1;
      const int length = editor.Document().LineLength(previous);
      const int start = LineStart(editor, previous);
      return length == 0 ? start : start + editor.Shape(previous)->Previous(length, true);
    }
  }
  return 0;
}

int UnitStartAt(const TEditor& editor, int offset, TTextUnit unit) {
  const int count = editor.CharacterCount();
  // No unit starts at the end of the text, so the end counts as part of the last one.
  if (offset >= count) return count == 0 ? 0 : PreviousUnitStart(editor, count, unit);
  offset = std::max(0, offset);
  // Where the unit that starts at or before offset starts: one step back from just after it.
  const int next = NextUnitStart(editor, offset, TTextUnit::kCharacter);
  // Stepping back from offset itself would give the unit before whenever offset is already a
  // unit's start.
  const int start = PreviousUnitStart(editor, next, unit);
  return start <= offset ? start : PreviousUnitStart(editor, offset, unit);
}

void ExpandToUnit(const TEditor& editor, TTextRange& range, TTextUnit unit) {
  range.start = UnitStartAt(editor, range.start, unit);
  range.end = std::max(range.start, NextUnitStart(editor, range.start, unit));
}

// With the lines "ab", "cd" and "ef", moving [1, 2) by five lines first snaps to 0, then steps to
// 3 and 6; the next step would reach the end at 8, so the range becomes [6, 8) and 2 is returned.
int MoveRange(const TEditor& editor, TTextRange& range, TTextUnit unit, int count) {
  const bool empty = range.start == range.end;
  const int characters = editor.CharacterCount();
  int at = empty ? range.start : UnitStartAt(editor, range.start, unit);
  int moved = 0;
  for (; moved < count; ++moved) {
    const int next = NextUnitStart(editor, at, unit);
    // A whole unit cannot start where the text ends.
    if (next == at || (!empty && next >= characters)) break;
    at = next;
  }
  for (; moved > count; --moved) {
    const int previous = PreviousUnitStart(editor, at, unit);
    if (previous == at) break;
    at = previous;
  }
  range.start = at;
  range.end = empty ? at : std::max(at, NextUnitStart(editor, at, unit));
  return moved;
}

int MoveEndpoint(const TEditor& editor, TTextRange& range, TEndpoint endpoint, TTextUnit unit,
                 int count) {
  // Unlike MoveRange, the end is not snapped to its unit first, so the first step may cover only
  // part of a unit.
  int& end = endpoint == TEndpoint::kStart ? range.start : range.end;
  int moved = 0;
  for (; moved < count; ++moved) {
    const int next = NextUnitStart(editor, end, unit);
    if (next == end) break;
    end = next;
  }
  for (; moved > count; --moved) {
    const int previous = PreviousUnitStart(editor, end, unit);
    if (previous == end) break;
    end = previous;
  }
  if (range.start > range.end) {
    if (endpoint == TEndpoint::kStart)
      range.end = range.start;
    else
      range.start = range.end;
  }
  return moved;
}

}  // namespace fendrel
