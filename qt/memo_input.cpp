// The view's keyboard, mouse and input-method handling, caret blinking and state changes.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "qt/application.h"
#include "qt/memo.h"

namespace fendrel {

// ---- Keys and mouse ---------------------------------------------------------------------

// The movement keys; true when the event was one.
bool TMemo::Move(QKeyEvent* event) {
  enum TUnit { kChar, kWord, kLineStart, kLineEnd, kLine, kPage, kDocStart, kDocEnd };
  struct TKey {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    TUnit unit;
    bool back;
  };
  static const TKey kKeys[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, kChar, false},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, kChar, true},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, kWord, false},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, kWord, true},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, kLineStart, true},
      {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, kLineStart, true},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, kLineEnd, false},
      {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, kLineEnd, false},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, kLine, false},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, kLine, true},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, kPage, false},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, kPage, true},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, kDocStart, true},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, kDocEnd, false},
  };
  for (const TKey& key : kKeys) {
    const bool select = event->matches(key.select);
    if (!select && !event->matches(key.move)) continue;
    const bool back = key.back;
    const TUnit what = key.unit;
    TPosition to = cursor_;
    switch (what) {
      case kChar:
        // Without Shift, an arrow first drops the selection at its edge.
        if (!select && HasSelection())
          to = back ? SelectionStart() : SelectionEnd();
        else
          to = Neighbour(cursor_, back ? -1 : 1, false);
        break;
      case kWord:
        to = Neighbour(cursor_, back ? -1 : 1, true);
        break;
      case kLineStart:
        to = {cursor_.line, 0};
        break;
      case kLineEnd:
        to = {cursor_.line, Shape(cursor_.line)->Length()};
        break;
      case kLine:
        to = LineMove(cursor_, back ? -1 : 1);
        break;
      case kPage: {
        const int page = std::max(1, verticalScrollBar()->pageStep());
        to = LineMove(cursor_, back ? -page : page);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (back ? -page : page));
        break;
      }
      case kDocStart:
        to = TPosition{};
        break;
      case kDocEnd: {
        const int last = lines_.Count() - 1;
        to = {last, Shape(last)->Length()};
        break;
      }
    }
    const int keptX = preferredX_;
    SetCursorPosition(to, select);
    if (what == kLine || what == kPage) preferredX_ = keptX;  // for the next move up or down
    EnsureCursorVisible();
    return true;
  }
  return false;
}

bool TMemo::event(QEvent* event) {
  // The keys the view uses are the view's, before any shortcut of the window.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    static const QKeySequence::StandardKey kOwn[] = {
        QKeySequence::Copy,           QKeySequence::Cut,
        QKeySequence::Paste,          QKeySequence::Undo,
        QKeySequence::Redo,           QKeySequence::SelectAll,
        QKeySequence::Delete,         QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord};
    bool own = std::any_of(std::begin(kOwn), std::end(kOwn),
                           [key](QKeySequence::StandardKey k) { return key->matches(k); });
    const QString text = key->text();
    own = own || (!text.isEmpty() && text.at(0).isPrint() &&
                  !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)));
    if (own) {
      event->accept();
      return true;
    }
  }
  bool handled = false;
  TApplication::Guarded([&] { handled = QAbstractScrollArea::event(event); })();
  return handled;
}

// The viewport's events (paint, mouse) come this way; like the view's own, their exceptions are
// carried past the toolkit's frames to the error dialog.
bool TMemo::viewportEvent(QEvent* event) {
  bool handled = false;
  TApplication::Guarded([&] { handled = QAbstractScrollArea::viewportEvent(event); })();
  return handled;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  if (Move(event)) return;
  if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo)) {
    redo();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator)) {
    ReplaceSelection(QStringLiteral("\n"));
  } else if (event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete) ||
             event->matches(QKeySequence::DeleteStartOfWord) ||
             event->matches(QKeySequence::DeleteEndOfWord)) {
    if (!HasSelection()) {
      const bool back =
          event->key() == Qt::Key_Backspace || event->matches(QKeySequence::DeleteStartOfWord);
      const bool words = event->matches(QKeySequence::DeleteStartOfWord) ||
                         event->matches(QKeySequence::DeleteEndOfWord);
      anchor_ = Neighbour(cursor_, back ? -1 : 1, words);
    }
    if (HasSelection()) ReplaceSelection(QString());
  } else {
    const QString text = event->text();
    if (text.isEmpty() || !(text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'))) {
      event->ignore();
      return;
    }
    insertPlainText(text);
  }
  RestartBlink();
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SetCursorPosition(PositionAt(event->position().toPoint()),
                    event->modifiers() & Qt::ShiftModifier);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  dragPoint_ = event->position().toPoint();
  SetCursorPosition(PositionAt(dragPoint_), true);
  EnsureCursorVisible();
  if (viewport()->rect().contains(dragPoint_))
    autoScroll_.stop();
  else if (!autoScroll_.isActive())
    autoScroll_.start(50, this);
}

void TMemo::mouseReleaseEvent(QMouseEvent* /*event*/) {
  autoScroll_.stop();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const TPosition at = PositionAt(event->position().toPoint());
  const QString text = LineText(at.line);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  finder.setPosition(at.column);
  int start = finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                  ? at.column
                  : static_cast<int>(finder.toPreviousBoundary());
  finder.setPosition(at.column);
  int end = static_cast<int>(finder.toNextBoundary());
  if (start < 0) start = 0;
  if (end < 0) end = static_cast<int>(text.size());
  SetCursorPosition({at.line, start});
  SetCursorPosition({at.line, end}, true);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  auto add = [&](const QString& text, bool enabled, auto slot) {
    QAction* action = menu.addAction(text, this, slot);
    action->setEnabled(enabled);
  };
  add(tr("&Undo"), isUndoAvailable(), &TMemo::undo);
  add(tr("&Redo"), isRedoAvailable(), &TMemo::redo);
  menu.addSeparator();
  add(tr("Cu&t"), HasSelection(), &TMemo::cut);
  add(tr("&Copy"), HasSelection(), &TMemo::copy);
  add(tr("&Paste"), !QGuiApplication::clipboard()->text().isEmpty(), &TMemo::paste);
  add(tr("Delete"), HasSelection(), [this] { ReplaceSelection(QString()); });
  menu.addSeparator();
  add(tr("Select All"), true, &TMemo::selectAll);
  menu.exec(event->globalPos());
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) insertPlainText(event->commitString());
  event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return CursorRect();
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return cursor_.column;
    case Qt::ImAnchorPosition:
      return anchor_.line == cursor_.line ? anchor_.column : cursor_.column;
    case Qt::ImSurroundingText:
      return LineText(cursor_.line);
    case Qt::ImCurrentSelection:
      return anchor_.line == cursor_.line ? SelectedText() : QString();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- Caret blinking and state changes ---------------------------------------------------

void TMemo::RestartBlink() {
  cursorShown_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && isEnabled() && flash > 0)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
  viewport()->update();
}

void TMemo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    cursorShown_ = !cursorShown_;
    viewport()->update(CursorRect());
  } else if (event->timerId() == autoScroll_.timerId()) {
    SetCursorPosition(PositionAt(dragPoint_), true);
    EnsureCursorVisible();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void TMemo::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
}

void TMemo::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  autoScroll_.stop();
  viewport()->update();
}

void TMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) FontChanged();
  if (event->type() == QEvent::EnabledChange) RestartBlink();
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange)
    viewport()->update();
}

}  // namespace fendrel
