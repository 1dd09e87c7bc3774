// Ranges of the view's text as assistive technology moves them (UI Automation's text ranges):
// by character, word (the view's own word rule), line, paragraph (a line, since the view does
// not wrap) or the whole text, in offsets that count UTF-16 code units and one per line break.
#pragma once

namespace fendrel {

class TEditor;

enum class TTextUnit { kCharacter, kWord, kLine, kParagraph, kDocument };

struct TTextRange {
  int start = 0;
  int end = 0;
  friend bool operator==(const TTextRange&, const TTextRange&) = default;
};

enum class TEndpoint { kStart, kEnd };

// The next place a unit starts after offset, the end of the text at most; the last one before
// it, 0 at least; and the start of the unit that holds offset.
int NextUnitStart(const TEditor& editor, int offset, TTextUnit unit);
int PreviousUnitStart(const TEditor& editor, int offset, TTextUnit unit);
int UnitStartAt(const TEditor& editor, int offset, TTextUnit unit);

// The range made the whole unit that its start is in.
void ExpandToUnit(const TEditor& editor, TTextRange& range, TTextUnit unit);
// Moves the range by count units (back when negative): an empty range stays empty at its new
// place, any other becomes the whole unit there. Returns how many units it moved.
int MoveRange(const TEditor& editor, TTextRange& range, TTextUnit unit, int count);
// Moves one end by count unit starts; the other end follows it when they would cross.
int MoveEndpoint(const TEditor& editor, TTextRange& range, TEndpoint endpoint, TTextUnit unit,
                 int count);

}  // namespace fendrel
