/*
 * Presents the text view to assistive technology as one run of characters addressed by offset.
 * Incoming offsets are turned into line and column by the editor's PositionOf, and positions go
 * back through OffsetOf, so a line break takes up an offset as well. Nothing is cached here: each
 * query reads the view's current text, selection and caret, and edits go through the editor. The
 * queries for text before and after an offset are built on textAtOffset, so the three agree on
 * where units begin and end.
 */
#include "qt/memo_accessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "editor/word_rule.h"
#include "qt/memo.h"

namespace fendrel {
namespace {

class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TMemoAccessible(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The result travels as a void pointer, so it must first be cast to the very base asked for;
    // with several bases, their addresses within the object differ.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text which) const override {
    if (which == QAccessible::Value) return Memo()->toPlainText();
    return QAccessibleWidget::text(which);
  }

  // Selection: the view has one at most.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !Editor().HasSelection()) return;
    // The caret may stand before the anchor when the selection was made backward, while the
    // interface wants start no greater than end.
    const int anchor = Editor().OffsetOf(Editor().Anchor());
    const int cursor = Editor().OffsetOf(Editor().Caret());
    *start = std::min(anchor, cursor);
    *end = std::max(anchor, cursor);
  }
  int selectionCount() const override { return Editor().HasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    // Setting the caret to where it already is, without extending, leaves it in place and drops
    // the selection.
    if (index == 0) Editor().SetCaret(Editor().Caret());
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    // The first call places the anchor and the second extends to end, so the caret finishes at
    // end, even when that comes before start.
    Editor().SetCaret(Editor().PositionOf(start));
    Editor().SetCaret(Editor().PositionOf(end), true);
  }

  int cursorPosition() const override { return Editor().OffsetOf(Editor().Caret()); }
  void setCursorPosition(int position) override {
    Editor().SetCaret(Editor().PositionOf(position));
  }

  QString text(int start, int end) const override {
    return ToQString(Editor().TextBetween(Editor().PositionOf(start), Editor().PositionOf(end)));
  }
  int characterCount() const override { return Editor().CharacterCount(); }

  // Boundaries are looked for within the offset's line, so a query costs no more than its
  // line, however long the text. (AT-SPI's get_string_at_offset fails inside Qt 6.4's own
  // bridge before it gets here, for Qt's own line edit too; readers use get_text_at_offset.)
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                       int* end) const override {
    const int count = characterCount();
    offset = std::clamp(offset, 0, count);
    if (type == QAccessible::NoBoundary) {
      *start = 0;
      *end = count;
      return text(0, count);
    }
    const TPosition at = Editor().PositionOf(offset);
    const QString line = Memo()->LineText(at.line);
    // Offset 12 at column 4 means the line starts at 8. From here on, from and to are columns, and
    // lineStart turns them back into offsets.
    const int lineStart = offset - at.column;
    int from = 0;
    int to = static_cast<int>(line.size());
    // Line and paragraph boundaries skip this block and keep the whole line, without its break.
    if (type == QAccessible::CharBoundary || type == QAccessible::WordBoundary ||
        type == QAccessible::SentenceBoundary) {
      if (type == QAccessible::WordBoundary) {
        // Words as the view moves by them.
        std::tie(from, to) = WordAt(ToUtf16(line), at.column);
      } else {
        QTextBoundaryFinder finder(type == QAccessible::CharBoundary
                                       ? QTextBoundaryFinder::Grapheme
                                       : QTextBoundaryFinder::Sentence,
                                   line);
        finder.setPosition(at.column);
        from = finder.isAtBoundary() ? at.column : static_cast<int>(finder.toPreviousBoundary());
        // Looking for the previous boundary moved the finder, so it is put back before looking
        // forward. The finder answers -1 when there is no boundary, which becomes the line's start
        // or end below.
        finder.setPosition(at.column);
        to = static_cast<int>(finder.toNextBoundary());
        if (from < 0) from = 0;
        if (to < 0) to = static_cast<int>(line.size());
      }
      if (at.column == line.size()) {  // on the line break itself
        from = at.column;
        // In "ab\ncd", offset 2 gives 2 to 3, the break. Offset 5 is the end of the text: the line
        // starts at 3, the limit is column 2, and the result is empty.
        to = std::min(at.column + 1, count - lineStart);
        *start = lineStart + from;
        *end = lineStart + to;
        return to > from ? QStringLiteral("\n") : QString();
      }
    }
    *start = lineStart + from;
    *end = lineStart + to;
    return line.mid(from, to - from);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                           int* end) const override {
    int atStart = 0;
    int atEnd = 0;
    // Only the start of the unit at offset matters; the unit holding the character before it is
    // the answer. By line in "ab\ncd", offset 4 is in the unit starting at 3, so offset 2 is asked
    // and gives "ab".
    textAtOffset(offset, type, &atStart, &atEnd);
    if (atStart == 0) {
      *start = *end = 0;
      return QString();
    }
    return textAtOffset(atStart - 1, type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                          int* end) const override {
    int atStart = 0;
    int atEnd = 0;
    textAtOffset(offset, type, &atStart, &atEnd);
    // Steps on until a unit with another start turns up. By line in "ab\ncd" from offset 0, the
    // first unit ends at 2; offset 2 still gives start 0, and offset 3 gives "cd".
    for (int next = atEnd; next < characterCount(); ++next) {
      // A line's end is still that line; the next one starts past its break.
      QString after = textAtOffset(next, type, start, end);
      if (*start != atStart) return after;
    }
    *start = *end = characterCount();
    return QString();
  }

  QRect characterRect(int offset) const override {
    const QRect inView = Memo()->CharacterRect(Editor().PositionOf(offset));
    // The view works in viewport coordinates and the interface in screen coordinates; only the
    // corner needs mapping, the size stays.
    return QRect(Memo()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint inView = Memo()->viewport()->mapFromGlobal(point);
    // Without this test a point outside the view would be given to PositionAt; -1 says there is no
    // character there.
    if (!Memo()->viewport()->rect().contains(inView)) return -1;
    return Editor().OffsetOf(Memo()->PositionAt(inView));
  }
  void scrollToSubstring(int start, int /*end*/) override {
    Editor().ScrollToLine(Editor().PositionOf(start).line);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }

  // Deleting is replacing with nothing, and inserting is replacing an empty range, so all edits
  // take the one path through the editor.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    Editor().ReplaceText(Editor().PositionOf(start), Editor().PositionOf(end), ToUtf16(text));
  }

 private:
  // The constructor accepts only a TMemo, which is what makes this cast valid.
  TMemo* Memo() const { return static_cast<TMemo*>(widget()); }
  TEditor& Editor() const { return Memo()->Editor(); }
};

}  // namespace

QAccessibleInterface* MemoAccessibleFactory(const QString& className, QObject* object) {
  // Qt asks with the object's own class name and then its base classes' names, so a class derived
  // from TMemo is matched too. A null result lets Qt go on looking for another interface.
  if (className == QLatin1String(TMemo::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new TMemoAccessible(static_cast<TMemo*>(object));
  return nullptr;
}

}  // namespace fendrel
