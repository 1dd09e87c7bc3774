#include "qt/memo_accessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "qt/memo.h"

namespace fendrel {
namespace {

// UTF-16 code units of well-formed UTF-8: one per sequence, two for a four-byte one.
int Utf16Length(std::string_view utf8) {
  int units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0) != 0x80;
    units += byte >= 0xF0;
  }
  return units;
}

class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TMemoAccessible(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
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
    if (index != 0 || !Memo()->HasSelection()) return;
    const int anchor = Memo()->OffsetOf(Memo()->Anchor());
    const int cursor = Memo()->OffsetOf(Memo()->CursorPosition());
    *start = std::min(anchor, cursor);
    *end = std::max(anchor, cursor);
  }
  int selectionCount() const override { return Memo()->HasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Memo()->SetCursorPosition(Memo()->CursorPosition());
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    Memo()->SetCursorPosition(Memo()->PositionOf(start));
    Memo()->SetCursorPosition(Memo()->PositionOf(end), true);
  }

  int cursorPosition() const override { return Memo()->OffsetOf(Memo()->CursorPosition()); }
  void setCursorPosition(int position) override {
    Memo()->SetCursorPosition(Memo()->PositionOf(position));
  }

  QString text(int start, int end) const override {
    return Memo()->TextBetween(Memo()->PositionOf(start), Memo()->PositionOf(end));
  }
  int characterCount() const override { return Memo()->CharacterCount(); }

  // Boundaries are looked for within the offset's line, so a query costs no more than its
  // line, however long the text.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                       int* end) const override {
    const int count = characterCount();
    offset = std::clamp(offset, 0, count);
    if (type == QAccessible::NoBoundary) {
      *start = 0;
      *end = count;
      return text(0, count);
    }
    const TMemo::TPosition at = Memo()->PositionOf(offset);
    const QString line = Memo()->LineText(at.line);
    const int lineStart = offset - at.column;
    int from = 0;
    int to = static_cast<int>(line.size());
    if (type == QAccessible::CharBoundary || type == QAccessible::WordBoundary ||
        type == QAccessible::SentenceBoundary) {
      const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                        : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                            : QTextBoundaryFinder::Sentence;
      QTextBoundaryFinder finder(kind, line);
      finder.setPosition(at.column);
      from = finder.isAtBoundary() ? at.column : static_cast<int>(finder.toPreviousBoundary());
      finder.setPosition(at.column);
      to = static_cast<int>(finder.toNextBoundary());
      if (from < 0) from = 0;
      if (to < 0) to = static_cast<int>(line.size());
      if (at.column == line.size()) {  // on the line break itself
        from = at.column;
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
    for (int next = atEnd; next < characterCount(); ++next) {
      // A line's end is still that line; the next one starts past its break.
      QString after = textAtOffset(next, type, start, end);
      if (*start != atStart) return after;
    }
    *start = *end = characterCount();
    return QString();
  }

  QRect characterRect(int offset) const override {
    const QRect inView = Memo()->CharacterRect(Memo()->PositionOf(offset));
    return QRect(Memo()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint inView = Memo()->viewport()->mapFromGlobal(point);
    if (!Memo()->viewport()->rect().contains(inView)) return -1;
    return Memo()->OffsetOf(Memo()->PositionAt(inView));
  }
  void scrollToSubstring(int start, int /*end*/) override {
    Memo()->ScrollToLine(Memo()->PositionOf(start).line);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }

  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    Memo()->ReplaceText(Memo()->PositionOf(start), Memo()->PositionOf(end), text);
  }

 private:
  TMemo* Memo() const { return static_cast<TMemo*>(widget()); }
};

}  // namespace

QAccessibleInterface* MemoAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(TMemo::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new TMemoAccessible(static_cast<TMemo*>(object));
  return nullptr;
}

// ---- Offsets ----------------------------------------------------------------------------

int TMemo::CharacterCount() const {
  const int last = lines_.Count() - 1;
  return OffsetOf({last, 0}) + Shape(last)->Length();
}

int TMemo::OffsetOf(TPosition position) const {
  if (lineStartsGeneration_ != lines_.Generation()) {
    lineStarts_.resize(static_cast<std::size_t>(lines_.Count()));
    int start = 0;
    for (int line = 0; line < lines_.Count(); ++line) {
      lineStarts_[line] = start;
      start += Utf16Length(lines_.Line(line)) + 1;
    }
    lineStartsGeneration_ = lines_.Generation();
  }
  const int line = std::clamp(position.line, 0, lines_.Count() - 1);
  return lineStarts_[line] + position.column;
}

TMemo::TPosition TMemo::PositionOf(int offset) const {
  OffsetOf({});  // the line starts, up to date
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const int line = std::max(0, static_cast<int>(after - lineStarts_.begin()) - 1);
  const int column = std::clamp(offset - lineStarts_[line], 0, Shape(line)->Length());
  return {line, column};
}

void TMemo::NotifyCursor() const {
  if (!QAccessible::isActive()) return;
  auto* self = const_cast<TMemo*>(this);
  if (HasSelection()) {
    QAccessibleTextSelectionEvent event(self, OffsetOf(SelectionStart()), OffsetOf(SelectionEnd()));
    event.setCursorPosition(OffsetOf(cursor_));
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextCursorEvent event(self, OffsetOf(cursor_));
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace fendrel
