// Times keys typed into a very long line in the Qt window: the text loaded through List, real
// key events to the view, each timed until the window has painted and answers again.
// Usage: fendrel_window_edit_bench TEXTFILE  (with QT_QPA_PLATFORM=offscreen where no display)
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "bench/window_edit_steps.h"
#include "editor/editor.h"
#include "qt/application.h"
#include "qt/memo.h"
#include "qt/win_fendrel.h"

int main(int argc, char** argv) {
  using namespace fendrel;
  // Without a file there is nothing to load, and the exit code is 2; a window that is never
  // exposed ends the run with 1 instead.
  if (argc < 2) return 2;
  // Qt is told of one argument, the program's name, so it does not look at the file's name as an
  // option of its own. The name is still read from argv[1] below.
  int qtArgc = 1;
  TApplication app(qtArgc, argv);
  TfmWinFendrel window;
  fmWinFendrel = &window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  window.Edit1->setText(QString::fromLocal8Bit(argv[1]));
  window.btnList->setEnabled(true);
  QTest::mouseClick(window.btnList, Qt::LeftButton);
  // The events left by the click are handled before the view is used, and again after the focus is
  // set, so that this work does not fall into the first key's time.
  QCoreApplication::processEvents();
  TMemo* memo = window.Memo1;
  memo->setFocus();
  QCoreApplication::processEvents();
  TEditor& editor = memo->Editor();
  std::printf("%s: %d lines, the first of %d characters\n\n", argv[1], editor.LineCount(),
              editor.Document().LineLength(0));

  // Both callbacks end with this. In the press it counts towards the measured time, so a result
  // covers the key's handling and the paint; after placing the caret it clears pending work before
  // the clock starts.
  const auto settle = [] {
    QCoreApplication::processEvents();  // the key, the deferred work, the paint
    QCoreApplication::processEvents();
  };
  bench::RunEditSteps({[&](double fraction) {
                         const int length = editor.Document().LineLength(0);
                         // The fraction is applied to the line's present length, as earlier keys
                         // may have changed it: 0.5 of 1001 characters is cut down to column 500.
                         editor.SetCaret({0, static_cast<int>(length * fraction)});
                         editor.EnsureCaretVisible();
                         settle();
                       },
                       [&](bench::TKey key) {
                         switch (key) {
                           case bench::TKey::kType:
                             QTest::keyClick(memo, Qt::Key_A);
                             break;
                           case bench::TKey::kBackspace:
                             QTest::keyClick(memo, Qt::Key_Backspace);
                             break;
                           case bench::TKey::kDelete:
                             QTest::keyClick(memo, Qt::Key_Delete);
                             break;
                           case bench::TKey::kUndo:
                             QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
                             break;
                           case bench::TKey::kRedo:
                             // Redo is sent here as Ctrl+Shift+Z, so it differs from undo by the
                             // Shift modifier alone.
                             QTest::keyClick(memo, Qt::Key_Z,
                                             Qt::ControlModifier | Qt::ShiftModifier);
                             break;
                         }
                         settle();
                       }});
  fmWinFendrel = nullptr;
  return 0;
}
