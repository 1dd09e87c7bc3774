// The seam between the text view's model and a window toolkit. A front end implements it: it
// lays out pieces of text in its font, and carries out what the model asks of the screen, the
// clipboard, timers and assistive technology. Nothing else of the toolkit reaches the model.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "editor/text_span.h"

namespace fendrel {

// One piece of a line laid out in the view's font, without wrapping. Columns count UTF-16 code
// units from the start of the piece; x is in pixels from its left edge.
class TTextLayout {
 public:
  virtual ~TTextLayout() = default;
  virtual double Width() const = 0;
  // Where the caret stands before column (0 to the length).
  virtual double X(int column) const = 0;
  // The caret stop nearest to x.
  virtual int ColumnAt(double x) const = 0;
  // The next and the previous caret stop by character (a surrogate pair, a base letter with its
  // combining marks and the like make one character).
  virtual int NextCharacter(int column) const = 0;
  virtual int PreviousCharacter(int column) const = 0;
};

// The scroll bars as the model sees them: a range from 0 to maximum, a page, and a value.
struct TScrollBar {
  int maximum = 0;
  int page = 1;
  int value = 0;
  friend bool operator==(const TScrollBar&, const TScrollBar&) = default;
};

enum class TEditorTimer { kCaretBlink, kAutoScroll };

class TEditorHost {
 public:
  virtual ~TEditorHost() = default;

  // ---- Measuring, in the view's font.
  virtual std::unique_ptr<TTextLayout> Layout(std::u16string_view text) const = 0;
  // The advance of one character alone, for the quick widths of lines not laid out.
  virtual double Advance(char32_t c) const = 0;
  virtual int LineHeight() const = 0;

  // ---- What the model asks of the screen.
  // The view's picture is out of date.
  virtual void Repaint() = 0;
  virtual void SetScrollBars(const TScrollBar& vertical, const TScrollBar& horizontal) = 0;
  // Call the model's RunDeferred once the events now waiting are handled: many changes in a
  // row then cost one setting of the scroll bars.
  virtual void PostDeferred() = 0;

  // ---- Clipboard. What it holds, as text with "\n" line ends.
  virtual std::u16string ClipboardText() const = 0;
  // The text to put there, which the host writes into the clipboard's own buffer.
  virtual void SetClipboardText(const TTextSpan& text) = 0;
  // The selection as the system's primary selection, where there is one (X11): the host reads
  // it only when a program asks for it, so that selecting everything costs nothing.
  virtual void OfferSelection(const TTextSpan& /*selection*/) {}

  // ---- Timers: the host calls the model's Tick with the timer's kind until it is stopped.
  virtual void StartTimer(TEditorTimer timer, int milliseconds) = 0;
  virtual void StopTimer(TEditorTimer timer) = 0;
  // Half the caret's blink period; 0 when the caret does not blink, or blinks by itself.
  virtual int CaretBlinkTime() const = 0;

  // ---- Assistive technology. Offsets count UTF-16 code units, one per line break, which is
  // also what Qt's bridge counts for every widget.
  virtual bool WantsChangeNotices() const { return false; }
  // At offset, removed gave way to inserted: an edit, the whole text replaced, or the lines a
  // listing appended (told once they are all in).
  virtual void TextChanged(int /*offset*/, std::u16string_view /*removed*/,
                           std::u16string_view /*inserted*/) {}
  // The caret or the selection moved, after the change that moved it.
  virtual void CaretMoved() {}
};

}  // namespace fendrel
