// The text view driven by real keys and mouse clicks under the offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <functional>

#include "qt/memo.h"

using fendrel::TMemo;
using fendrel::TPosition;

namespace {

QString Numbered(int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += QStringLiteral("line %1\n").arg(i);
  return text;
}

// Pixels of the view's picture in a colour of its palette.
int PixelsOf(TMemo& memo, QPalette::ColorRole role) {
  // grab renders the widget anew, so the picture shows its current state. Only exact matches
  // count; blended pixels at the edges of glyphs belong to neither colour.
  const QImage image = memo.viewport()->grab().toImage();
  const QRgb wanted = memo.palette().color(role).rgb();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == wanted;
  return count;
}

// Pixels of the view's picture that are not its background.
int InkPixels(TMemo& memo) {
  // The view is drawn twice, once for the size and once in PixelsOf, so its state must not change
  // between the two.
  const QSize size = memo.viewport()->grab().toImage().size();
  return size.width() * size.height() - PixelsOf(memo, QPalette::Base);
}

// Why a window was not activated, on X11: the manager's and the root's view of the focus.
void PrintDisplayState(WId window) {
  // Called only once a wait for the window has failed. It prints and never fails itself: on other
  // platforms it returns at once, and if xprop is missing or slow the wait gives up after at most
  // five seconds.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  std::fprintf(stderr, "our window: 0x%llx\n", static_cast<unsigned long long>(window));
  QProcess xprop;
  xprop.setProcessChannelMode(QProcess::MergedChannels);
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK"),
               QStringLiteral("_NET_ACTIVE_WINDOW")});
  if (xprop.waitForFinished(5000)) std::fprintf(stderr, "%s", xprop.readAll().constData());
  const QWindow* active = QGuiApplication::focusWindow();
  std::fprintf(stderr, "Qt's active window: %s\n",
               active ? qPrintable(QStringLiteral("0x%1").arg(active->winId(), 0, 16)) : "none");
}

// What a screen reader is told, event by event, as short texts: "update AT -REMOVED +INSERTED",
// "caret AT", "selection START-END" ("selection none" when cleared).
QStringList g_told;
// The event's type decides which class it may be cast to, so each cast stays inside its own case.
// Texts are reduced to their lengths in UTF-16 units, which keeps the expected lists short; an
// emoji counts as two.
void Tell(QAccessibleEvent* event) {
  switch (event->type()) {
    case QAccessible::TextUpdated: {
      auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
      g_told << QStringLiteral("update %1 -%2 +%3")
                    .arg(e->changePosition())
                    .arg(e->textRemoved().size())
                    .arg(e->textInserted().size());
      break;
    }
    case QAccessible::TextCaretMoved:
      g_told << QStringLiteral("caret %1")
                    .arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
      break;
    case QAccessible::TextSelectionChanged: {
      auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
      // A negative start is how a cleared selection arrives.
      g_told << (e->selectionStart() < 0 ? QStringLiteral("selection none")
                                         : QStringLiteral("selection %1-%2")
                                               .arg(e->selectionStart())
                                               .arg(e->selectionEnd()));
      break;
    }
    // Other events, such as those for focus, are left out so that the lists hold only changes of
    // text, caret and selection.
    default:
      break;
  }
}

}  // namespace

class MemoTest : public QObject {
  Q_OBJECT

 private:
  // The window owns the two widgets below as its children. Their plain pointers are valid only
  // between init and cleanup.
  std::unique_ptr<QWidget> window;
  TMemo* memo = nullptr;
  QLineEdit* edit = nullptr;

  void Keys(const QString& text) { QTest::keyClicks(memo, text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(memo, key, modifiers);
  }
  // Goes by the platform's own binding for the action, so the tests do not fix a key such as
  // Ctrl+C.
  void Sequence(QKeySequence::StandardKey key) { QTest::keySequence(memo, QKeySequence(key)); }
  int Row(int line) const {  // the middle of a line's row in the view
    return 4 + (line - memo->Editor().FirstVisibleLine()) * memo->fontMetrics().lineSpacing() +
           memo->fontMetrics().lineSpacing() / 2;
  }
  // Handles the events already queued, so that pending repaints, scroll bar updates and
  // notifications have happened before a check looks at their effect.
  void Settle() { QCoreApplication::processEvents(); }

 private slots:
  void init() {
    QApplication::setCursorFlashTime(0);  // a caret that does not blink, for the pictures
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    // The second widget gives the focus somewhere to go in the tests that take it away from the
    // view.
    edit = new QLineEdit(window.get());
    memo = new TMemo(window.get());
    layout->addWidget(edit);
    layout->addWidget(memo);
    window->resize(400, 300);
    window->show();
    // The order matters: the window has to be on screen before it can be activated, and active
    // before the view can take the keyboard focus. Without the focus the key tests would say
    // nothing about the view.
    if (!QTest::qWaitForWindowExposed(window.get())) {
      PrintDisplayState(window->winId());
      QFAIL("the window was never shown (see the window manager's state)");
    }
    // A widget has the keyboard only in the active window, and on X11 the window manager
    // decides which window that is.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
      PrintDisplayState(window->winId());
      QFAIL("the window was shown but never became active (see the window manager's state)");
    }
    memo->setFocus();
    QTRY_VERIFY2(memo->hasFocus(), "the window is active, but the view did not take the focus");
  }
  void cleanup() { window.reset(); }

  void typingAndDeleting() {
    Keys(QStringLiteral("ab"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("cd"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab\ncd"));
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace);  // joins the lines
    QCOMPARE(memo->toPlainText(), QStringLiteral("abcd"));
    QCOMPARE(memo->Editor().Caret(), (TPosition{0, 2}));
    Key(Qt::Key_Delete);
    QCOMPARE(memo->toPlainText(), QStringLiteral("abd"));
    // The caret is between b and d; Shift+Left selects the b, which the X then replaces.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Keys(QStringLiteral("X"));  // typing replaces the selection
    QCOMPARE(memo->toPlainText(), QStringLiteral("aXd"));
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace);  // nothing before the start
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);  // nothing after the end
    QCOMPARE(memo->toPlainText(), QStringLiteral("aXd"));
    // One key event carrying two characters in three UTF-16 units: é takes one, the emoji a
    // surrogate pair. Backspace must remove both halves of the pair and leave the é.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier,
                    QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80"));
    QApplication::sendEvent(memo, &typed);
    Key(Qt::Key_Backspace);  // a character beyond the BMP goes as one
    QCOMPARE(memo->toPlainText(), QString::fromUtf8("aXd\xC3\xA9"));
  }

  void selectionCopyCutAndPaste() {
    memo->setPlainText(QStringLiteral("one\ntwo\nthree"));
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(memo->SelectedText(), QStringLiteral("ne\ntw"));
    Sequence(QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ne\ntw"));
    Sequence(QKeySequence::Cut);
    QCOMPARE(memo->toPlainText(), QStringLiteral("oo\nthree"));
    QGuiApplication::clipboard()->setText(QStringLiteral("A\r\nB\rC"));
    Sequence(QKeySequence::Paste);
    QCOMPARE(memo->toPlainText(), QStringLiteral("oA\nB\nCo\nthree"));
    QCOMPARE(memo->Editor().Caret(), (TPosition{2, 1}));
    Sequence(QKeySequence::SelectAll);
    QCOMPARE(memo->SelectedText(), memo->toPlainText());
    Keys(QStringLiteral("z"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("z"));
  }

  void caretMovesByCharacterWordLineAndPage() {
    memo->setPlainText(QStringLiteral("alpha beta\nab\ngamma delta\n") + Numbered(200));
    // Ctrl+Right stops at the start of the next word, column 6 in "alpha beta", and not at the end
    // of the current one.
    Key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(memo->Editor().Caret(), (TPosition{0, 6}));
    Key(Qt::Key_End);
    Key(Qt::Key_Right);  // on to the next line
    QCOMPARE(memo->Editor().Caret(), (TPosition{1, 0}));
    Key(Qt::Key_Left);
    QCOMPARE(memo->Editor().Caret(), (TPosition{0, 10}));
    Key(Qt::Key_Home);
    Key(Qt::Key_Right, Qt::NoModifier);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    // From column 3 the caret passes through "ab", which has only two columns, and must still
    // return to about where it was. One column of tolerance is allowed because letters differ in
    // width, so the same distance from the left can fall on a neighbouring column.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);  // through a short line, back to about the same place
    QCOMPARE(memo->Editor().Caret().line, 2);
    QVERIFY(qAbs(memo->Editor().Caret().column - 3) <= 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    // The text ends with a break, so the last line is empty and the caret stands at column 0.
    QCOMPARE(memo->Editor().Caret(), (TPosition{memo->Editor().LineCount() - 1, 0}));
    QVERIFY(memo->Editor().FirstVisibleLine() > 0);  // scrolled to the caret
    Key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(memo->Editor().FirstVisibleLine(), 0);
    const int page = memo->verticalScrollBar()->pageStep();
    QVERIFY(page > 1);
    Key(Qt::Key_PageDown);
    QCOMPARE(memo->Editor().Caret().line, page);
    QCOMPARE(memo->Editor().FirstVisibleLine(), page);
    // Going up one line selects across exactly one break.
    Key(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(memo->SelectedText().count(QLatin1Char('\n')), 1);
    // The selection starts at column 0 of line page - 1. If Left also moved a character, the caret
    // would end on line page - 2.
    Key(Qt::Key_Left);  // drops the selection at its start
    QVERIFY(!memo->Editor().HasSelection());
    QCOMPARE(memo->Editor().Caret().line, page - 1);
  }

  void mousePlacesSelectsAndPicksWords() {
    memo->setPlainText(QStringLiteral("hello world\nsecond line\nthird"));
    // x = 1 lies in the margin left of the text and so means column 0; x = 350 below lies beyond
    // these short lines and means the end of the line.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(1, Row(1)));
    QCOMPARE(memo->Editor().Caret(), (TPosition{1, 0}));
    // Shift extends from the caret that the plain click placed at (1,0).
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(350, Row(2)));
    QCOMPARE(memo->SelectedText(), QStringLiteral("second line\nthird"));
    QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, QPoint(1, Row(0)));
    // A move event names no button of its own; the left button passed as held is what makes it a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(350, Row(1)),
                     memo->viewport()->mapToGlobal(QPointF(350, Row(1))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &move);
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, QPoint(350, Row(1)));
    QCOMPARE(memo->SelectedText(), QStringLiteral("hello world\nsecond line"));
    // The 4 is the left margin. Adding the width of "hello wo" puts the click between the o and
    // the r, well inside the second word.
    const int insideWorld = 4 + memo->fontMetrics().horizontalAdvance(QStringLiteral("hello wo"));
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, QPoint(insideWorld, Row(0)));
    QCOMPARE(memo->SelectedText(), QStringLiteral("world"));
  }

  void scrollBarsOnlyWhenNeeded() {
    Settle();
    QVERIFY(!memo->verticalScrollBar()->isVisible());
    QVERIFY(!memo->horizontalScrollBar()->isVisible());
    memo->setPlainText(Numbered(1000));
    Settle();
    QTRY_VERIFY(memo->verticalScrollBar()->isVisible());
    QVERIFY(!memo->horizontalScrollBar()->isVisible());
    // The last scroll position still shows a full page. With 1001 lines and a page of 15 the
    // maximum would be 986.
    QCOMPARE(memo->verticalScrollBar()->maximum(),
             memo->Editor().LineCount() - memo->verticalScrollBar()->pageStep());

    // No wrapping: a long line stays one line and can be scrolled to its end.
    const QString longLine = QString(300, QLatin1Char('w'));
    memo->setPlainText(longLine);
    Settle();
    QCOMPARE(memo->Editor().LineCount(), 1);
    QTRY_VERIFY(memo->horizontalScrollBar()->isVisible());
    Key(Qt::Key_End);
    // End must bring the caret into view, which here means scrolling sideways.
    QVERIFY(memo->horizontalScrollBar()->value() > 0);
    // Replacing the long line has to shrink the measured width again, or the horizontal bar would
    // stay.
    Sequence(QKeySequence::SelectAll);
    Keys(QStringLiteral("short"));
    Settle();
    QTRY_VERIFY(!memo->horizontalScrollBar()->isVisible());
  }

  void drawsTextSelectionAndCaretOfTheLinesInSight() {
    Settle();
    const int caret = InkPixels(*memo);  // an empty focused view shows only its caret
    // Allows a caret up to three pixels wide and one row high; anything more would mean that
    // something else is drawn.
    QVERIFY(caret > 0 && caret <= 3 * memo->fontMetrics().lineSpacing());
    // Once the focus is in the other field the caret is gone, so an empty view must show pure
    // background.
    edit->setFocus();
    QTRY_VERIFY(!memo->hasFocus());
    Settle();
    QCOMPARE(InkPixels(*memo), 0);
    memo->setPlainText(Numbered(1000));
    Settle();
    const int ink = InkPixels(*memo);
    QVERIFY(ink > 0);
    memo->verticalScrollBar()->setValue(500);
    Settle();
    QCOMPARE(memo->Editor().FirstVisibleLine(), 500);
    const QImage atTop = memo->viewport()->grab().toImage();
    memo->verticalScrollBar()->setValue(501);
    Settle();
    QVERIFY(memo->viewport()->grab().toImage() != atTop);
    // Without a selection the highlight colour must not appear at all; otherwise the count after
    // selecting everything would prove nothing.
    QCOMPARE(PixelsOf(*memo, QPalette::Highlight), 0);
    Sequence(QKeySequence::SelectAll);
    Settle();
    QVERIFY(PixelsOf(*memo, QPalette::Highlight) > 0);
    memo->setEnabled(false);
    Settle();
    QVERIFY(InkPixels(*memo) > 0);  // still shown, in the disabled colours
  }

  // An input method gets a stretch of the caret's line around it, with the caret's place in
  // that stretch, not a copy of a line of millions of characters at every key.
  void inputMethodGetsTheTextAroundTheCaret() {
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The emoji takes columns 1999 and 2000, so that the start of the stretch around the caret set
    // below falls between its halves.
    const QString text = QString(1999, QLatin1Char('a')) + emoji + QString(3000, QLatin1Char('b'));
    memo->setPlainText(text);
    QWidget* widget = memo;              // asked as Qt asks any widget
    // 3024 - 1024 = 2000 is the second half of the pair, so the stretch has to begin one unit
    // earlier, at 1999. That puts the caret at 3024 - 1999 = 1025 within it.
    memo->Editor().SetCaret({0, 3024});  // 1024 back is inside the pair
    const QString around = widget->inputMethodQuery(Qt::ImSurroundingText).toString();
    const int cursor = widget->inputMethodQuery(Qt::ImCursorPosition).toInt();
    QVERIFY(around.size() < 2100);
    QCOMPARE(around.left(2), emoji);
    QCOMPARE(cursor, 1025);
    QCOMPARE(around.mid(cursor), text.mid(3024, around.size() - cursor));
    // Near the start of the line there is nothing to cut off in front, so the caret keeps its
    // column, and the stretch ends 1024 units after it, at 1034.
    memo->Editor().SetCaret({0, 10});
    QCOMPARE(widget->inputMethodQuery(Qt::ImCursorPosition).toInt(), 10);
    QCOMPARE(widget->inputMethodQuery(Qt::ImSurroundingText).toString(), text.left(1034));
  }

  // Qt lays the pieces out: their quick widths place them where Qt would draw the whole line.
  void longLineIsLaidOutInPiecesByQt() {
    const int n = fendrel::TLineShape::kPieceLength;
    // The emoji takes columns n - 1 and n, across the place where a piece of n units would end. A
    // cut there would split the pair.
    const QString text = QString(n - 1, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600") +
                         QString(n, QLatin1Char('b')) + QStringLiteral("tail");
    memo->setPlainText(text);
    const std::shared_ptr<const fendrel::TLineShape> shape = memo->Editor().Shape(0);
    const QFontMetricsF metrics(memo->font());
    // The widths of the pieces are summed, so a small rounding difference from Qt's measure of the
    // whole line is allowed.
    QVERIFY(qAbs(shape->Width() - metrics.horizontalAdvance(text)) < 2);
    // The step from before the emoji must pass both its halves.
    QCOMPARE(shape->Next(n - 1, false), n + 1);
    // X and ColumnAt have to undo each other at both ends and around the joins. Column n is left
    // out because it lies inside the pair.
    for (int column : {0, n - 1, n + 1, 2 * n, shape->Length()})
      QCOMPARE(shape->ColumnAt(shape->X(column)), column);

    Key(Qt::Key_End);
    Keys(QStringLiteral("!"));
    QCOMPARE(memo->toPlainText(), text + QLatin1Char('!'));
    Settle();
    QVERIFY(memo->horizontalScrollBar()->value() > 0);
    QVERIFY(InkPixels(*memo) > 0);  // the end of the line is drawn where the view looks
  }

  void undoAndRedoKeys() {
    Keys(QStringLiteral("one"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("two"));
    // A typed run is undone as one step, so "two" goes at once while the Return before it stays.
    Sequence(QKeySequence::Undo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("one\n"));
    Sequence(QKeySequence::Redo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("one\ntwo"));
    Sequence(QKeySequence::Undo);
    Key(Qt::Key_Y, Qt::ControlModifier);  // redoes as well, as in most editors
    QCOMPARE(memo->toPlainText(), QStringLiteral("one\ntwo"));
  }

  // X11's habits: a selection becomes the primary selection, and the middle button pastes it.
  void primarySelectionAndMiddleClick() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) QSKIP("this platform has no primary selection");
    memo->setPlainText(QStringLiteral("hello world"));
    // The caret is at the start after setPlainText, so this selects the whole line.
    Key(Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("hello world"));
    // Different text is put there before the click, so the paste can only come from the primary
    // selection and not from the view's own selected text.
    clipboard->setText(QStringLiteral("pasted "), QClipboard::Selection);
    // The paste goes to the clicked place, the start of the line, and does not replace the
    // selected text.
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, QPoint(1, Row(0)));
    QCOMPARE(memo->toPlainText(), QStringLiteral("pasted hello world"));
  }

  // The primary selection is read from the view when it is asked for, and a view gone since
  // gives an empty one rather than text it no longer has.
  void primarySelectionIsReadWhenAskedAndOutlivesTheView() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) QSKIP("this platform has no primary selection");
    auto* other = new TMemo;
    other->setPlainText(QStringLiteral("first line\nsecond line"));
    other->show();
    QVERIFY(QTest::qWaitForWindowExposed(other));
    other->selectAll();
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("first line\nsecond line"));
    delete other;
    QCOMPARE(clipboard->text(QClipboard::Selection), QString());
  }

  void assistiveTechnologyReadsAndEditsTheText() {
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    memo->setPlainText("ab\nc" + emoji + "d\nhello world");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(memo);
    QVERIFY(view);
    QCOMPARE(view->role(), QAccessible::EditableText);
    QVERIFY(view->state().multiLine && view->state().editable);
    QAccessibleTextInterface* text = view->textInterface();
    QVERIFY(text);
    // Offsets run through the whole text in UTF-16 units: a and b are 0 and 1, the break 2, c 3,
    // the emoji 4 and 5, d 6, the next break 7, and "hello world" 8 to 18. Ends are exclusive
    // throughout this test.
    QCOMPARE(text->characterCount(), 19);  // a line break is one unit, the emoji two
    QCOMPARE(text->text(1, 7), "b\nc" + emoji + "d");
    text->setCursorPosition(4);
    QCOMPARE(memo->Editor().Caret(), (TPosition{1, 1}));
    QCOMPARE(text->cursorPosition(), 4);

    struct Case {
      int offset;
      QAccessible::TextBoundaryType type;
      QString at;
      int start;
      int end;
    };
    // The first row asks from inside the emoji and still gets the line around it, without its
    // break. The second gets both halves as one character, and in the third the break is a
    // character of its own.
    const Case cases[] = {
        {5, QAccessible::LineBoundary, "c" + emoji + "d", 3, 7},
        {4, QAccessible::CharBoundary, emoji, 4, 6},
        {2, QAccessible::CharBoundary, "\n", 2, 3},
        {15, QAccessible::WordBoundary, "world", 14, 19},
        {0, QAccessible::NoBoundary, memo->toPlainText(), 0, 19},
    };
    for (const Case& c : cases) {
      // No expected value is -1, so a call that leaves start or end unset fails the comparison.
      int start = -1, end = -1;
      QCOMPARE(text->textAtOffset(c.offset, c.type, &start, &end), c.at);
      QCOMPARE(start, c.start);
      QCOMPARE(end, c.end);
    }
    int start = -1, end = -1;
    QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end), "c" + emoji + "d");
    QCOMPARE(text->textBeforeOffset(5, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("ab"));
    // Nothing comes before the first line, so the answer is empty and not the first line itself.
    QCOMPARE(text->textBeforeOffset(1, QAccessible::LineBoundary, &start, &end), QString());

    text->setSelection(0, 1, 4);
    QCOMPARE(memo->SelectedText(), QStringLiteral("b\nc"));
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 4);
    const QRect b = text->characterRect(1);
    QVERIFY(b.width() > 0 && b.height() > 0);
    // The rectangle is in screen coordinates, as the point has to be. One pixel inside the left
    // edge at half height must lead back to the same character.
    QCOMPARE(text->offsetAtPoint(b.topLeft() + QPoint(1, b.height() / 2)), 1);

    view->editableTextInterface()->replaceText(3, 7, QStringLiteral("C"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab\nC\nhello world"));
    // The replacement is a single step: one undo takes out the C and brings back all four units.
    memo->undo();
    QCOMPARE(memo->toPlainText(), "ab\nc" + emoji + "d\nhello world");
  }

  // Each edit is told as what changed, then where the caret went; a selection made or cleared
  // as such; lines appended as what came after the old end.
  void screenReadersAreToldEveryChange() {
    // act is run on "abcd" with the caret at column 2, and told is the exact list of texts
    // expected from Tell, in order.
    struct Case {
      const char* what;
      std::function<void()> act;
      QStringList told;
    };
    const Case cases[] = {
        {"typing",
         [&] { Keys(QStringLiteral("ab")); },
         {"update 2 -0 +1", "caret 3", "update 3 -0 +1", "caret 4"}},
        {"Backspace", [&] { Key(Qt::Key_Backspace); }, {"update 1 -1 +0", "caret 1"}},
        {"Delete", [&] { Key(Qt::Key_Delete); }, {"update 2 -1 +0", "caret 2"}},
        {"Return", [&] { Key(Qt::Key_Return); }, {"update 2 -0 +1", "caret 3"}},
        {"undo",
         [&] {
           Keys(QStringLiteral("x"));
           // Forgets what typing the x was told as, so that only the undo is compared.
           g_told.clear();
           Sequence(QKeySequence::Undo);
         },
         {"update 2 -1 +0", "caret 2"}},
        {"a keyboard selection, then clearing it",
         [&] {
           Key(Qt::Key_End, Qt::ShiftModifier);
           // Left only clears the selection, so the caret goes to its start at 2 and not to 3.
           Key(Qt::Key_Left);
         },
         {"selection 2-4", "caret 4", "selection none", "caret 2"}},
        {"typing over a selection",
         [&] {
           Sequence(QKeySequence::SelectAll);
           Keys(QStringLiteral("z"));
         },
         {"selection 0-4", "caret 4", "update 0 -4 +1", "selection none", "caret 1"}},
        {"the view cleared, as a new choice does",
         [&] { memo->Editor().SetText({}); },
         {"update 0 -4 +0", "caret 0"}},
        {"lines appended after text",
         [&] {
           // Both lines must come as one update after Settle: the break after "abcd", "more" and
           // "lines" with a break each, 1 + 5 + 6 = 12 units. The caret does not move, so no caret
           // event follows.
           memo->Editor().AddLine("more");
           memo->Editor().AddLine("lines");
           Settle();
         },
         {"update 4 -0 +12"}},
    };
    // Qt tells only while assistive technology listens: an AT-SPI bus with accessibility on
    // (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), which the bridge finds a moment after start.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 15000))
      QSKIP("no accessibility bus here: nobody would be told");
    QAccessible::installUpdateHandler(Tell);
    for (const Case& c : cases) {
      memo->Editor().SetText("abcd");
      memo->Editor().SetCaret({0, 2});
      // Setting up the row causes events of its own. They are delivered first and then dropped, so
      // that the list starts empty at the action.
      Settle();
      g_told.clear();
      c.act();
      Settle();
      QVERIFY2(g_told == c.told, qPrintable(QString::fromUtf8(c.what) + ": " + g_told.join(", ") +
                                            " / " + c.told.join(", ")));
    }
    // The handler applies to the whole process, so it is taken out again before other tests run.
    QAccessible::installUpdateHandler(nullptr);
  }

  void tabMovesFocusAndTypesNothing() {
    Keys(QStringLiteral("a"));
    Key(Qt::Key_Tab);
    // The focus can change only if the view passes Tab on; a view that took the key as input would
    // keep the focus and gain a tab character.
    QTRY_VERIFY(!memo->hasFocus());
    QCOMPARE(memo->toPlainText(), QStringLiteral("a"));
  }
};

// Provides main with a QApplication and runs the slots of the class. The class is declared in a
// .cpp file, so its generated meta-object code has to be included below it.
QTEST_MAIN(MemoTest)
#include "memo_test.moc"
