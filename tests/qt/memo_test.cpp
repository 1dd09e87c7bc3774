// The text view driven by real keys and mouse clicks under the offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "qt/line_shape.h"
#include "qt/memo.h"

using fendrel::TLineShape;
using fendrel::TMemo;
using TPosition = TMemo::TPosition;

namespace {

QString Numbered(int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += QStringLiteral("line %1\n").arg(i);
  return text;
}

// Pixels of the view's picture in a colour of its palette.
int PixelsOf(TMemo& memo, QPalette::ColorRole role) {
  const QImage image = memo.viewport()->grab().toImage();
  const QRgb wanted = memo.palette().color(role).rgb();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == wanted;
  return count;
}

// Pixels of the view's picture that are not its background.
int InkPixels(TMemo& memo) {
  const QSize size = memo.viewport()->grab().toImage().size();
  return size.width() * size.height() - PixelsOf(memo, QPalette::Base);
}

}  // namespace

class MemoTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QWidget> window;
  TMemo* memo = nullptr;
  QLineEdit* edit = nullptr;

  void Keys(const QString& text) { QTest::keyClicks(memo, text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(memo, key, modifiers);
  }
  void Sequence(QKeySequence::StandardKey key) { QTest::keySequence(memo, QKeySequence(key)); }
  int Row(int line) const {  // the middle of a line's row in the view
    return 4 + (line - memo->FirstVisibleLine()) * memo->fontMetrics().lineSpacing() +
           memo->fontMetrics().lineSpacing() / 2;
  }
  void Settle() { QCoreApplication::processEvents(); }

 private slots:
  void init() {
    QApplication::setCursorFlashTime(0);  // a caret that does not blink, for the pictures
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    edit = new QLineEdit(window.get());
    memo = new TMemo(window.get());
    layout->addWidget(edit);
    layout->addWidget(memo);
    window->resize(400, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
  }
  void cleanup() { window.reset(); }

  void addLineFollowsTheLineAppendRule_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QByteArray>("added");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty view") << "" << QByteArray("x") << "x\n";
    QTest::newRow("text without a last break") << "a" << QByteArray("x") << "a\nx\n";
    QTest::newRow("text with a last break") << "a\n" << QByteArray("x") << "a\nx\n";
    QTest::newRow("empty line added") << "a\n" << QByteArray("") << "a\n\n";
    QTest::newRow("break inside the line") << "" << QByteArray("x\r\ny") << "x\ny\n";
    QTest::newRow("ill-formed bytes shown as U+FFFD") << "" << QByteArray("a\xFF") << "a\uFFFD\n";
  }
  void addLineFollowsTheLineAppendRule() {
    QFETCH(QString, start);
    QFETCH(QByteArray, added);
    QFETCH(QString, text);
    memo->setPlainText(start);
    memo->SetCursorPosition({0, 1});
    memo->AddLine(std::string_view(added.constData(), added.size()));
    QCOMPARE(memo->toPlainText(), text);
    QCOMPARE(memo->Utf8Text(), text.toStdString());
    QCOMPARE(memo->CursorPosition(), (TPosition{0, start.isEmpty() ? 0 : 1}));  // the caret stays
  }

  void typingAndDeleting() {
    Keys(QStringLiteral("ab"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("cd"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab\ncd"));
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace);  // joins the lines
    QCOMPARE(memo->toPlainText(), QStringLiteral("abcd"));
    QCOMPARE(memo->CursorPosition(), (TPosition{0, 2}));
    Key(Qt::Key_Delete);
    QCOMPARE(memo->toPlainText(), QStringLiteral("abd"));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Keys(QStringLiteral("X"));  // typing replaces the selection
    QCOMPARE(memo->toPlainText(), QStringLiteral("aXd"));
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace);  // nothing before the start
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);  // nothing after the end
    QCOMPARE(memo->toPlainText(), QStringLiteral("aXd"));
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
    QCOMPARE(memo->CursorPosition(), (TPosition{2, 1}));
    Sequence(QKeySequence::SelectAll);
    QCOMPARE(memo->SelectedText(), memo->toPlainText());
    Keys(QStringLiteral("z"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("z"));
  }

  void undoAndRedo() {
    memo->setPlainText(QStringLiteral("start"));
    Key(Qt::Key_End);
    Keys(QStringLiteral(" typed"));  // one step
    Key(Qt::Key_Return);
    Keys(QStringLiteral("more"));
    QGuiApplication::clipboard()->setText(QStringLiteral("!"));
    Sequence(QKeySequence::Paste);
    QCOMPARE(memo->toPlainText(), QStringLiteral("start typed\nmore!"));
    Sequence(QKeySequence::Undo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("start typed\nmore"));
    Sequence(QKeySequence::Undo);
    Sequence(QKeySequence::Undo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("start typed"));
    Sequence(QKeySequence::Undo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("start"));
    QVERIFY(!memo->isUndoAvailable());
    Sequence(QKeySequence::Redo);
    Sequence(QKeySequence::Redo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("start typed\n"));
    Keys(QStringLiteral("x"));  // a new edit ends what could be redone
    QVERIFY(!memo->isRedoAvailable());
    memo->setPlainText(QStringLiteral("loaded"));  // a new text has nothing to undo
    QVERIFY(!memo->isUndoAvailable());
  }

  void caretMovesByCharacterWordLineAndPage() {
    memo->setPlainText(QStringLiteral("alpha beta\nab\ngamma delta\n") + Numbered(200));
    Key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(memo->CursorPosition(), (TPosition{0, 6}));
    Key(Qt::Key_End);
    Key(Qt::Key_Right);  // on to the next line
    QCOMPARE(memo->CursorPosition(), (TPosition{1, 0}));
    Key(Qt::Key_Left);
    QCOMPARE(memo->CursorPosition(), (TPosition{0, 10}));
    Key(Qt::Key_Home);
    Key(Qt::Key_Right, Qt::NoModifier);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);  // through a short line, back to about the same place
    QCOMPARE(memo->CursorPosition().line, 2);
    QVERIFY(qAbs(memo->CursorPosition().column - 3) <= 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(memo->CursorPosition(), (TPosition{memo->LineCount() - 1, 0}));
    QVERIFY(memo->FirstVisibleLine() > 0);  // scrolled to the caret
    Key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(memo->FirstVisibleLine(), 0);
    const int page = memo->verticalScrollBar()->pageStep();
    QVERIFY(page > 1);
    Key(Qt::Key_PageDown);
    QCOMPARE(memo->CursorPosition().line, page);
    QCOMPARE(memo->FirstVisibleLine(), page);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(memo->SelectedText().count(QLatin1Char('\n')), 1);
    Key(Qt::Key_Left);  // drops the selection at its start
    QVERIFY(!memo->HasSelection());
    QCOMPARE(memo->CursorPosition().line, page - 1);
  }

  void mousePlacesSelectsAndPicksWords() {
    memo->setPlainText(QStringLiteral("hello world\nsecond line\nthird"));
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(1, Row(1)));
    QCOMPARE(memo->CursorPosition(), (TPosition{1, 0}));
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(350, Row(2)));
    QCOMPARE(memo->SelectedText(), QStringLiteral("second line\nthird"));
    QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, QPoint(1, Row(0)));
    QMouseEvent move(QEvent::MouseMove, QPointF(350, Row(1)),
                     memo->viewport()->mapToGlobal(QPointF(350, Row(1))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &move);
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, QPoint(350, Row(1)));
    QCOMPARE(memo->SelectedText(), QStringLiteral("hello world\nsecond line"));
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
    QCOMPARE(memo->verticalScrollBar()->maximum(),
             memo->LineCount() - memo->verticalScrollBar()->pageStep());

    // No wrapping: a long line stays one line and can be scrolled to its end.
    const QString longLine = QString(300, QLatin1Char('w'));
    memo->setPlainText(longLine);
    Settle();
    QCOMPARE(memo->LineCount(), 1);
    QTRY_VERIFY(memo->horizontalScrollBar()->isVisible());
    Key(Qt::Key_End);
    QVERIFY(memo->horizontalScrollBar()->value() > 0);
    Sequence(QKeySequence::SelectAll);
    Keys(QStringLiteral("short"));
    Settle();
    QTRY_VERIFY(!memo->horizontalScrollBar()->isVisible());
  }

  void drawsTextSelectionAndCaretOfTheLinesInSight() {
    Settle();
    const int caret = InkPixels(*memo);  // an empty focused view shows only its caret
    QVERIFY(caret > 0 && caret <= 3 * memo->fontMetrics().lineSpacing());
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
    QCOMPARE(memo->FirstVisibleLine(), 500);
    const QImage atTop = memo->viewport()->grab().toImage();
    memo->verticalScrollBar()->setValue(501);
    Settle();
    QVERIFY(memo->viewport()->grab().toImage() != atTop);
    QCOMPARE(PixelsOf(*memo, QPalette::Highlight), 0);
    Sequence(QKeySequence::SelectAll);
    Settle();
    QVERIFY(PixelsOf(*memo, QPalette::Highlight) > 0);
    memo->setEnabled(false);
    Settle();
    QVERIFY(InkPixels(*memo) > 0);  // still shown, in the disabled colours
  }

  void longLineIsLaidOutInPieces() {
    const int n = TLineShape::kPieceLength;
    // A pair of surrogates where the first piece would end.
    const QString text = QString(n - 1, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600") +
                         QString(n, QLatin1Char('b')) + QStringLiteral("tail");
    const QFontMetricsF metrics(memo->font());
    const TLineShape shape(text, memo->font(), [&](QStringView piece) {
      return metrics.horizontalAdvance(piece.toString());
    });
    QCOMPARE(shape.Next(n - 1, false), n + 1);
    QCOMPARE(shape.Previous(n + 1, false), n - 1);
    QCOMPARE(shape.Next(shape.Length(), false), shape.Length());
    for (int column : {0, 1, n - 1, n + 1, n + 2, 2 * n, 2 * n + 1, shape.Length()}) {
      QCOMPARE(shape.ColumnAt(shape.X(column)), column);
      if (column > 0) QVERIFY(shape.X(column) > shape.X(shape.Previous(column, false)));
    }
    QVERIFY(qAbs(shape.Width() - metrics.horizontalAdvance(text)) < 2);

    memo->setPlainText(text);
    Key(Qt::Key_End);
    Keys(QStringLiteral("!"));
    QCOMPARE(memo->toPlainText(), text + QLatin1Char('!'));
    QVERIFY(memo->horizontalScrollBar()->value() > 0);
    Settle();
    QVERIFY(InkPixels(*memo) > 0);  // the end of the line is drawn where the view looks
  }

  // Random edits, undos and redos against a plain string doing the same.
  void editsMatchAPlainStringModel() {
    QRandomGenerator random(20261216);
    const QStringList pieces = {
        "a",    "bc", QString::fromUtf8("\xC3\xA9"), QString::fromUcs4(U"\U0001F600"), "\n", "\r\n",
        "x\ny", ""};
    QString model;
    std::vector<QString> undone, done;  // the model's earlier and undone states
    auto offsetOf = [&](TPosition p) {
      qsizetype offset = 0;
      for (int line = 0; line < p.line; ++line)
        offset = model.indexOf(QLatin1Char('\n'), offset) + 1;
      return offset + p.column;
    };
    auto randomPosition = [&] {
      const QStringList lines = model.split(QLatin1Char('\n'));
      const int line = random.bounded(static_cast<int>(lines.size()));
      int column = random.bounded(static_cast<int>(lines[line].size()) + 1);
      if (column > 0 && lines[line].at(column - 1).isHighSurrogate()) --column;
      return TPosition{line, column};
    };
    for (int step = 0; step < 1500; ++step) {
      const int what = random.bounded(10);
      if (what == 0 && memo->isUndoAvailable()) {
        memo->undo();
        undone.push_back(model);
        model = done.back();
        done.pop_back();
      } else if (what == 1 && memo->isRedoAvailable()) {
        memo->redo();
        done.push_back(model);
        model = undone.back();
        undone.pop_back();
      } else {
        TPosition from = randomPosition(), to = randomPosition();
        if (to < from) std::swap(from, to);
        QString text = pieces[random.bounded(static_cast<int>(pieces.size()))];
        memo->SetCursorPosition(from);
        memo->SetCursorPosition(to, true);
        memo->insertPlainText(text);
        if (from == to && text.isEmpty()) continue;  // no change, so no step to undo
        done.push_back(model);
        undone.clear();
        model.replace(offsetOf(from), offsetOf(to) - offsetOf(from),
                      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        memo->SetCursorPosition(memo->CursorPosition());  // ends the typing step
      }
      QCOMPARE(memo->toPlainText(), model);
      QCOMPARE(memo->LineCount(), static_cast<int>(model.count(QLatin1Char('\n'))) + 1);
    }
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
    QCOMPARE(text->characterCount(), 19);  // a line break is one unit, the emoji two
    QCOMPARE(text->text(1, 7), "b\nc" + emoji + "d");
    text->setCursorPosition(4);
    QCOMPARE(memo->CursorPosition(), (TPosition{1, 1}));
    QCOMPARE(text->cursorPosition(), 4);

    struct Case {
      int offset;
      QAccessible::TextBoundaryType type;
      QString at;
      int start;
      int end;
    };
    const Case cases[] = {
        {5, QAccessible::LineBoundary, "c" + emoji + "d", 3, 7},
        {4, QAccessible::CharBoundary, emoji, 4, 6},
        {2, QAccessible::CharBoundary, "\n", 2, 3},
        {15, QAccessible::WordBoundary, "world", 14, 19},
        {0, QAccessible::NoBoundary, memo->toPlainText(), 0, 19},
    };
    for (const Case& c : cases) {
      int start = -1, end = -1;
      QCOMPARE(text->textAtOffset(c.offset, c.type, &start, &end), c.at);
      QCOMPARE(start, c.start);
      QCOMPARE(end, c.end);
    }
    int start = -1, end = -1;
    QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end), "c" + emoji + "d");
    QCOMPARE(text->textBeforeOffset(5, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("ab"));
    QCOMPARE(text->textBeforeOffset(1, QAccessible::LineBoundary, &start, &end), QString());

    text->setSelection(0, 1, 4);
    QCOMPARE(memo->SelectedText(), QStringLiteral("b\nc"));
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 4);
    const QRect b = text->characterRect(1);
    QVERIFY(b.width() > 0 && b.height() > 0);
    QCOMPARE(text->offsetAtPoint(b.topLeft() + QPoint(1, b.height() / 2)), 1);

    view->editableTextInterface()->replaceText(3, 7, QStringLiteral("C"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab\nC\nhello world"));
    memo->undo();
    QCOMPARE(memo->toPlainText(), "ab\nc" + emoji + "d\nhello world");
  }

  void tabMovesFocusAndTypesNothing() {
    Keys(QStringLiteral("a"));
    Key(Qt::Key_Tab);
    QTRY_VERIFY(!memo->hasFocus());
    QCOMPARE(memo->toPlainText(), QStringLiteral("a"));
  }
};

QTEST_MAIN(MemoTest)
#include "memo_test.moc"
