// The view's keyboard, mouse and input-method events, as the model's commands.
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

#include "editor/context_menu.h"
#include "qt/exception_carrier.h"
#include "qt/memo.h"

namespace fendrel {

// The movement keys; true when the event was one.
bool TMemo::Move(QKeyEvent* event) {
  using TMove = TEditor::TMove;
  // One movement in its plain and its selecting form, with the unit to move by and whether it goes
  // towards the start of the text.
  struct TKey {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    TMove unit;
    bool back;
  };
  // Lines are not wrapped, so a block and a line have the same ends, and both kinds of key map to
  // kLineStart or kLineEnd.
  static const TKey kKeys[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, TMove::kCharacter, false},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, TMove::kCharacter, true},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, TMove::kWord, false},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, TMove::kWord, true},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, TMove::kLineStart, true},
      {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, TMove::kLineStart, true},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, TMove::kLineEnd, false},
      {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, TMove::kLineEnd, false},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, TMove::kLine, false},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, TMove::kLine, true},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, TMove::kPage, false},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, TMove::kPage, true},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, TMove::kTextStart,
       true},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, TMove::kTextEnd,
       false},
  };
  // The first row that matches wins, and matches() compares with the platform's own bindings, so
  // no key codes are named here.
  for (const TKey& key : kKeys) {
    const bool select = event->matches(key.select);
    if (!select && !event->matches(key.move)) continue;
    editor_.Move(key.unit, key.back, select);
    return true;
  }
  return false;
}

namespace {

// Ctrl+Y redoes too, as in most editors on Linux and Windows.
bool IsRedo(QKeyEvent* event) {
  // The modifiers must be Ctrl alone for the Y key. Both event() and keyPressEvent() ask here, so
  // the key claimed from the window's shortcuts is also the one acted on.
  return event->matches(QKeySequence::Redo) ||
         (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier);
}

}  // namespace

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
    bool own =
        IsRedo(key) || std::any_of(std::begin(kOwn), std::end(kOwn),
                                   [key](QKeySequence::StandardKey k) { return key->matches(k); });
    const QString text = key->text();
    // Plain typing is claimed too, so a single-letter shortcut of the window cannot take an "a" or
    // a Shift+A. With Ctrl, Meta or Alt held the key is left to the window, unless it matched
    // above.
    own = own || (!text.isEmpty() && text.at(0).isPrint() &&
                  !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)));
    if (own) {
      // Accepting only claims the key. Qt then sends it as an ordinary key press, and
      // keyPressEvent does the work.
      event->accept();
      return true;
    }
  }
  // Starts false, so an event whose handler throws before the assignment counts as not handled.
  bool handled = false;
  TExceptionCarrier::Run([&] { handled = QAbstractScrollArea::event(event); });
  return handled;
}

// The viewport's events (paint, mouse) come this way; like the view's own, their exceptions are
// carried past the toolkit's frames to the error dialog.
bool TMemo::viewportEvent(QEvent* event) {
  bool handled = false;
  TExceptionCarrier::Run([&] { handled = QAbstractScrollArea::viewportEvent(event); });
  return handled;
}

// Tries the movement keys, then the commands, then takes what is left as text to type. A key that
// fits none of these is ignored, which lets Qt offer it to the parent widget.
void TMemo::keyPressEvent(QKeyEvent* event) {
  if (Move(event)) return;
  const bool wordKey = event->matches(QKeySequence::DeleteStartOfWord) ||
                       event->matches(QKeySequence::DeleteEndOfWord);
  if (event->matches(QKeySequence::Copy)) {
    editor_.Copy();
  } else if (event->matches(QKeySequence::Cut)) {
    editor_.Cut();
  } else if (event->matches(QKeySequence::Paste)) {
    editor_.Paste();
  } else if (event->matches(QKeySequence::Undo)) {
    editor_.Undo();
  } else if (IsRedo(event)) {
    editor_.Redo();
  } else if (event->matches(QKeySequence::SelectAll)) {
    editor_.SelectAll();
  } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator)) {
    // Enter and Shift+Enter insert the same break, as the text knows only one kind.
    editor_.ReplaceSelection(u"\n");
  } else if (event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete) || wordKey) {
    // Where Ctrl+Backspace is the platform's key for it, the call is Delete(true, true); a plain
    // Backspace gives (true, false), and the Delete key (false, false).
    const bool back =
        event->key() == Qt::Key_Backspace || event->matches(QKeySequence::DeleteStartOfWord);
    editor_.Delete(back, wordKey);
  } else {
    const QString text = event->text();
    // Tab is a control character, which isPrint() refuses, so it is let in by name.
    if (text.isEmpty() || !(text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'))) {
      event->ignore();
      return;
    }
    editor_.Type(ToUtf16(text));
  }
  // Reached after a command or typed text; movement keys and ignored keys have returned before
  // this.
  editor_.RestartBlink();
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    editor_.MouseDown(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
  } else if (event->button() == Qt::MiddleButton) {
    // X11's habit: the middle button pastes the primary selection where it is clicked.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) return;
    // Copied out before anything changes: the primary selection may be this view's own, and the
    // paste alters the text it is drawn from.
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.isEmpty()) return;
    // ReplaceSelection takes no position, so the caret has to be put at the click first.
    editor_.SetCaret(editor_.PositionAt(at.x(), at.y()));
    editor_.ReplaceSelection(ToUtf16(text));
  }
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  // A move event has no button of its own, so the test is on buttons(), the ones held down.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  editor_.MouseDrag(at.x(), at.y());
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) editor_.MouseUp();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the second press of a double click here and not to mousePressEvent, so MouseDown is
  // not called for it.
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  editor_.DoubleClick(at.x(), at.y());
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // Read once, before the menu opens; the items' enabled states are not renewed while it is up.
  const bool clipboardHasText = !QGuiApplication::clipboard()->text().isEmpty();
  for (const TMenuItem& item : ContextMenuItems()) {
    if (item.separatorBefore) menu.addSeparator();
    const TMenuCommand command = item.command;
    // The command is captured by value because the action fires inside exec(), long after this
    // loop's item is out of scope.
    QAction* action = menu.addAction(
        QString::fromUtf8(item.caption), this,
        TExceptionCarrier::Guarded([this, command] { RunMenuCommand(editor_, command); }));
    action->setEnabled(IsMenuCommandOn(editor_, command, clipboardHasText));
  }
  bool separated = false;
  // Calling an empty std::function would throw, so a memo without choices walks an empty list
  // instead.
  for (const TMenuChoices& choices : menuChoices_ ? menuChoices_() : std::vector<TMenuChoices>{}) {
    if (choices.captions.empty()) continue;
    // exchange() returns false only the first time, so one separator precedes the first submenu
    // that has captions, and none is added when no submenu has any.
    if (!std::exchange(separated, true)) menu.addSeparator();
    QMenu* submenu = menu.addMenu(QString::fromUtf8(choices.title));
    // An action group is exclusive by default, so its items act as radio buttons. The submenu owns
    // it and deletes it with the menu.
    auto* group = new QActionGroup(submenu);
    for (int i = 0; i < static_cast<int>(choices.captions.size()); ++i) {
      // The list of choices is a temporary that is gone before exec() runs, so the action must
      // hold its own copy of the callback and of the index.
      QAction* action = submenu->addAction(
          QString::fromUtf8(choices.captions[static_cast<std::size_t>(i)]), this,
          TExceptionCarrier::Guarded([choose = choices.choose, i] { choose(i); }));
      action->setCheckable(true);
      // A chosen value outside the list leaves every item unchecked.
      action->setChecked(i == choices.chosen);
      group->addAction(action);
    }
  }
  menu.exec(event->globalPos());
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
  // An event that only updates a composition has an empty commit string and leaves the text as it
  // is.
  if (!event->commitString().isEmpty()) editor_.Type(ToUtf16(event->commitString()));
  event->accept();
}

namespace {

// What an input method is told of the text around the caret: a stretch of the caret's line
// (Qt asks again with every move of the caret), so that a line of millions of characters is not
// copied for every key. The stretch begins on a caret stop.
constexpr int kSurroundingReach = 1024;

int SurroundingStart(const TEditor& editor) {
  const TPosition caret = editor.Caret();
  // With the caret at column 5000 the stretch starts at 3976; up to column 1024 it starts with the
  // line.
  const int start = caret.column - kSurroundingReach;
  // This return also keeps start - 1 from going below zero in the lookup that follows.
  if (start <= 0) return 0;
  // Inside a surrogate pair, the two units before and after make exactly that pair.
  const std::u16string around =
      editor.TextBetween({caret.line, start - 1}, {caret.line, start + 1});
  // A high surrogate lies in D800 to DBFF. If column 3975 holds one and 3976 its low half, the
  // start moves back to 3975, so the pair stays whole.
  const bool insidePair = around.size() == 2 && around[0] >= 0xD800 && around[0] <= 0xDBFF;
  return insidePair ? start - 1 : start;
}

}  // namespace

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  const TPosition caret = editor_.Caret();
  const TPosition anchor = editor_.Anchor();
  // The caret, the anchor and the surrounding text must share one origin, since an input method
  // uses the two positions as indexes into that text. For a caret at 5000, from is 3976 and the
  // reported position 1024.
  const int from = query == Qt::ImCursorPosition || query == Qt::ImAnchorPosition ||
                           query == Qt::ImSurroundingText
                       ? SurroundingStart(editor_)
                       : 0;
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle: {
      const TRect r = editor_.CaretRect();
      return QRect(r.x, r.y, r.width, r.height);
    }
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return caret.column - from;
    case Qt::ImAnchorPosition:
      // An anchor on another line is reported at the caret, as if nothing were selected. One
      // before the stretch is held to its start: with from at 3976, an anchor at 100 gives 0.
      return (anchor.line == caret.line ? std::max(anchor.column, from) : caret.column) - from;
    case Qt::ImSurroundingText: {
      // The reach ahead stops at the end of the line: a caret at 5000 in a line of 5200 gives
      // 5200, not 6024.
      const int to =
          std::min(editor_.Document().LineLength(caret.line), caret.column + kSurroundingReach);
      return ToQString(editor_.TextBetween({caret.line, from}, {caret.line, to}));
    }
    case Qt::ImCurrentSelection:
      // A selection over several lines is reported as empty, in step with the anchor answer above.
      return anchor.line == caret.line ? SelectedText() : QString();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- Timers, focus and state changes ----------------------------------------------------

void TMemo::timerEvent(QTimerEvent* event) {
  // A stopped QBasicTimer has no valid id, so it matches no event; timers that are neither of
  // these two belong to the base class.
  if (event->timerId() == blink_.timerId())
    editor_.Tick(TEditorTimer::kCaretBlink);
  else if (event->timerId() == autoScroll_.timerId())
    editor_.Tick(TEditorTimer::kAutoScroll);
  else
    QAbstractScrollArea::timerEvent(event);
}

void TMemo::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  editor_.SetFocused(true);
}

void TMemo::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  editor_.SetFocused(false);
}

void TMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // The widget's font is already the new one when this event arrives, so FontChanged can read it
  // from font().
  if (event->type() == QEvent::FontChange) FontChanged();
  if (event->type() == QEvent::EnabledChange) editor_.SetEnabled(isEnabled());
  // Only colours differ here, as an inactive window may use another palette group, so a repaint is
  // enough and nothing is measured again.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange)
    viewport()->update();
}

}  // namespace fendrel
