// The text and its edits, with the undo history and the clipboard.
#include "editor/editor.h"

#include <utility>

#include "text/line_breaks.h"
#include "text/utf.h"

namespace fendrel {
namespace {

std::string_view WellFormed(std::string_view utf8, std::string& repaired) {
  if (IsWellFormedUtf8(utf8)) return utf8;
  repaired = RepairedUtf8(utf8);
  return repaired;
}

}  // namespace

TEditor::TEditor(TEditorHost& host)
    : host_(host),
      advances_(host),
      document_([this](std::string_view utf8) { return advances_.MeasureUtf8(utf8); },
                TAdvanceCache::kUnitsPerPixel) {}

TEditor::~TEditor() = default;

std::u16string TEditor::LineText(int line) const {
  return document_.Line(line);
}

std::u16string TEditor::TextBetween(TPosition from, TPosition to) const {
  return document_.TextBetween(from, to);
}

void TEditor::SetText(std::string_view utf8) {
  NoticeAppended();
  const bool notices = host_.WantsChangeNotices();
  const std::u16string removed = notices ? Text16() : std::u16string();
  std::string repaired;
  document_.SetText(WellFormed(utf8, repaired));
  caret_ = anchor_ = TPosition{};
  preferredX_ = -1;
  history_.Clear();
  firstLine_ = xOffset_ = 0;
  // What a reader's copy needs: the old text gone, the new one in its place.
  if (notices && !(removed.empty() && document_.CharacterCount() == 0))
    host_.TextChanged(0, removed, Text16());
  Changed();
  NotifyCaret();
}

void TEditor::AddLine(std::string_view utf8, bool inPlace) {
  // A listing appends a million lines in a row: whether anybody wants notices is asked once for
  // the run (the system may be asked each time), and they get one notice of what came after
  // the old end, once the lines are all in.
  if (!appending_) {
    appending_ = true;
    if (host_.WantsChangeNotices()) appendedFrom_ = CharacterCount();
  }
  std::string repaired;
  const std::string_view line = WellFormed(utf8, repaired);
  document_.AddLine(line, inPlace && line.data() == utf8.data());
  // Steps recorded before would no longer find their text where they left it.
  history_.Clear();
  Changed();
}

void TEditor::NoticeAppended() {
  appending_ = false;
  if (appendedFrom_ < 0) return;
  const int from = std::exchange(appendedFrom_, -1);
  if (!host_.WantsChangeNotices()) return;
  const std::u16string appended = TextBetween(document_.PositionOf(from), document_.End());
  if (!appended.empty()) host_.TextChanged(from, {}, appended);
}

std::u16string TEditor::Text16() const {
  return TextBetween(TPosition{}, document_.End());
}

void TEditor::ReplaceRange(TPosition from, TPosition to, std::u16string_view given,
                           TRecord record) {
  std::u16string text(given);
  UseLineFeeds(text);
  if (from == to && text.empty()) return;  // nothing to change, nothing to undo
  NoticeAppended();
  std::u16string removed = from == to ? std::u16string() : TextBetween(from, to);
  const bool notices = host_.WantsChangeNotices();
  const int offset = notices ? OffsetOf(from) : 0;
  caret_ = anchor_ = document_.Replace(from, to, text);
  preferredX_ = -1;
  // The change first, then where the caret went because of it.
  if (notices) host_.TextChanged(offset, removed, text);
  NotifyCaret();
  if (record != TRecord::kNone)
    history_.Record(TEdit{from, std::move(removed), std::move(text)}, record == TRecord::kTyping);
  Changed();
  RestartBlink();
}

void TEditor::Type(std::u16string_view text) {
  ReplaceRange(SelectionStart(), SelectionEnd(), text, TRecord::kTyping);
  EnsureCaretVisible();
}

void TEditor::ReplaceSelection(std::u16string_view text) {
  ReplaceRange(SelectionStart(), SelectionEnd(), text, TRecord::kUndoable);
  EnsureCaretVisible();
}

void TEditor::ReplaceText(TPosition from, TPosition to, std::u16string_view text) {
  from = document_.Clamp(from);
  to = document_.Clamp(to);
  ReplaceRange(std::min(from, to), std::max(from, to), text, TRecord::kUndoable);
  EnsureCaretVisible();
}

void TEditor::Delete(bool back, bool words) {
  if (!HasSelection()) anchor_ = Neighbour(caret_, back ? -1 : 1, words);
  if (HasSelection()) ReplaceSelection({});
}

void TEditor::Copy() const {
  if (HasSelection())
    host_.SetClipboardText(TTextSpan(document_, SelectionStart(), SelectionEnd()));
}

void TEditor::Cut() {
  if (!HasSelection()) return;
  Copy();
  ReplaceSelection({});
}

void TEditor::Paste() {
  const std::u16string text = host_.ClipboardText();
  if (!text.empty()) ReplaceSelection(text);
}

void TEditor::ApplyEdit(const TEdit& edit, bool reverse) {
  const std::u16string& now = reverse ? edit.inserted : edit.removed;
  const std::u16string& then = reverse ? edit.removed : edit.inserted;
  ReplaceRange(edit.start, EndOf(edit.start, now), then, TRecord::kNone);
  if (reverse) anchor_ = edit.start;  // what came back is selected, as it was before the edit
  EnsureCaretVisible();
}

void TEditor::Undo() {
  if (const TEdit* edit = history_.Undo()) ApplyEdit(*edit, true);
}

void TEditor::Redo() {
  if (const TEdit* edit = history_.Redo()) ApplyEdit(*edit, false);
}

}  // namespace fendrel
