// The text view's model: the text, the caret and the selection, the editing commands with their
// undo history, scrolling, and where everything is in the view. It knows no toolkit: a front
// end implements TEditorHost, forwards its events here and draws what the model says.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "editor/advance_cache.h"
#include "editor/document.h"
#include "editor/editor_host.h"
#include "editor/line_shape.h"
#include "editor/position.h"
#include "editor/search.h"
#include "editor/undo_history.h"

namespace fendrel {

// A rectangle in the view's pixels.
struct TRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class TEditor {
 public:
  static constexpr int kMargin = 4;  // around the text, inside the view
  static constexpr int kCaretWidth = 1;

  enum class TMove { kCharacter, kWord, kLineStart, kLineEnd, kLine, kPage, kTextStart, kTextEnd };

  explicit TEditor(TEditorHost& host);
  TEditor(const TEditor&) = delete;
  TEditor& operator=(const TEditor&) = delete;
  ~TEditor();

  // ---- The text (editor.cpp)
  const TDocument& Document() const { return document_; }
  // "\n" between lines, as UTF-8.
  std::string Text() const { return document_.Text(); }
  // Lines as stored: at least one, and a text ending in a line break ends with an empty line.
  int LineCount() const { return document_.LineCount(); }
  std::u16string LineText(int line) const;
  std::u16string TextBetween(TPosition from, TPosition to) const;
  // Replaces the text; the caret goes to the start and nothing is left to undo. Ill-formed
  // UTF-8 is shown with U+FFFD, here and in AddLine.
  void SetText(std::string_view utf8);
  // Adds a line after the last one: a line break first when the text does not end with one,
  // and a line break after it. The caret and the scroll position stay where they are.
  void AddLine(std::string_view utf8) { AddLine(utf8, false); }
  // Room for count more lines, so that a long run of AddLine does not move them as it grows.
  void ReserveLines(int count) { document_.ReserveLines(count); }
  // AddLine for a line whose bytes stay where they are, where it is short and well-formed: they
  // must be in memory that AdoptLineBytes is given before it is freed. A listing's lines are
  // made on another thread, in blocks the view then keeps instead of a copy of each line.
  void AddLineInPlace(std::string_view utf8) { AddLine(utf8, true); }
  void AdoptLineBytes(TBlockArena& bytes) { document_.AdoptLineBytes(bytes); }

  // ---- Editing (editor.cpp); text given with any line ends
  // Typing: characters typed one after another are undone together.
  void Type(std::u16string_view text);
  // In place of the selection, as one step to undo (Return, paste, delete).
  void ReplaceSelection(std::u16string_view text);
  void ReplaceText(TPosition from, TPosition to, std::u16string_view text);
  // Backspace (back) and Delete, by character or by word, or the selection when there is one.
  void Delete(bool back, bool words);
  void Copy() const;
  void Cut();
  void Paste();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  void Undo();
  void Redo();

  // ---- Caret, selection and the mouse (editor_caret.cpp)
  TPosition Caret() const { return caret_; }
  TPosition Anchor() const { return anchor_; }  // the selection's other end
  bool HasSelection() const { return anchor_ != caret_; }
  TPosition SelectionStart() const { return std::min(anchor_, caret_); }
  TPosition SelectionEnd() const { return std::max(anchor_, caret_); }
  std::u16string SelectedText() const;
  void SetCaret(TPosition position, bool keepAnchor = false);
  void SelectAll();
  // Selects the next match of needle after the caret (the previous one before the selection,
  // backward), wrapping round, and scrolls it into sight; false when there is none.
  bool Find(std::u16string_view needle, const TSearchOptions& options);
  void Move(TMove unit, bool back, bool select);
  void MouseDown(int x, int y, bool extend);
  void MouseDrag(int x, int y);
  void MouseUp();
  void DoubleClick(int x, int y);

  // ---- Offsets as assistive technology counts them (UTF-16 units, one per line break)
  int CharacterCount() const { return document_.CharacterCount(); }
  int OffsetOf(TPosition position) const { return document_.OffsetOf(position); }
  TPosition PositionOf(int offset) const { return document_.PositionOf(offset); }

  // ---- The view (editor_view.cpp); pixels from the view's top left corner
  void SetViewportSize(int width, int height);
  int ViewportWidth() const { return viewportWidth_; }
  void SetFocused(bool focused);
  void SetEnabled(bool enabled);
  // The font changed: every width is measured again.
  void FontChanged();

  int FirstVisibleLine() const { return firstLine_; }
  int LastVisibleLine() const;
  int HorizontalOffset() const { return xOffset_; }
  int VisibleLines() const;
  void ScrollTo(int firstLine);
  void ScrollHorizontallyTo(int x);
  void ScrollToLine(int line);
  void EnsureCaretVisible();

  std::shared_ptr<const TLineShape> Shape(int line) const;
  int LineTop(int line) const { return kMargin + (line - firstLine_) * LineHeight(); }
  int LineLeft() const { return kMargin - xOffset_; }
  int LineHeight() const;
  double SpaceWidth() const { return advances_.Advance(U' '); }
  TPosition PositionAt(int x, int y) const;
  TRect CharacterRect(TPosition position) const;
  TRect CaretRect() const;
  // Whether the caret is to be drawn now: shown in its blink, and the view focused and on.
  bool CaretShown() const { return caretShown_ && focused_ && enabled_; }

  // What of a line is selected: columns [start, end), and whether its line break is.
  struct TLineSelection {
    int start = 0;
    int end = 0;
    bool lineBreak = false;
  };
  TLineSelection SelectionOn(int line) const;
  // A line was drawn: its drawn width replaces its quick one when wider.
  void LineDrawn(int line, const TLineShape& shape);
  void PaintDone();

  void Tick(TEditorTimer timer);
  void RunDeferred();
  void RestartBlink();

 private:
  enum class TRecord { kNone, kUndoable, kTyping };

  // The one edit every change of the text goes through.
  void ReplaceRange(TPosition from, TPosition to, std::u16string_view text, TRecord record);
  void ApplyEdit(const TEdit& edit, bool reverse);
  TPosition Neighbour(TPosition from, int step, bool words) const;
  TPosition LineMove(TPosition from, int lines);
  // The selection as the system's primary selection, at the end of a selecting gesture.
  void OfferSelection();
  void NotifyCaret() const;
  // Tells assistive technology of the lines appended since the last notice.
  void AddLine(std::string_view utf8, bool inPlace);
  void NoticeAppended();
  std::u16string Text16() const;

  void Changed();
  bool TakeDrawnWidth(int line, const TLineShape& shape);
  void UpdateScrollBars();
  void SetBars();
  // One scroll position moved to target, kept within 0 to maximum.
  void MoveScrollPosition(int& position, int target, int maximum);
  int VerticalMaximum() const;
  int HorizontalMaximum() const;

  TEditorHost& host_;
  TAdvanceCache advances_;
  TDocument document_;
  TUndoHistory history_;
  mutable std::unordered_map<int, std::shared_ptr<const TLineShape>> shapes_;
  mutable std::uint64_t shapesGeneration_ = 0;

  TPosition caret_;
  TPosition anchor_;
  int preferredX_ = -1;  // kept while moving up and down
  bool dragging_ = false;
  bool autoScrolling_ = false;
  int dragX_ = 0;
  int dragY_ = 0;

  int viewportWidth_ = 0;
  int viewportHeight_ = 0;
  int firstLine_ = 0;
  int xOffset_ = 0;
  bool focused_ = false;
  bool enabled_ = true;
  bool caretShown_ = true;
  bool scrollBarsDue_ = false;
  int appendedFrom_ = -1;   // where the lines appended since the last notice began, or -1
  bool appending_ = false;  // lines have been appended since the last notice was due
  bool widerLineDrawn_ = false;
};

}  // namespace fendrel
