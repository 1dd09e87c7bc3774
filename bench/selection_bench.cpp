// Times Select All and Copy in the Qt window over an archive's listing, and the memory each
// adds: the keys as a user presses them, each until the window answers again.
// Usage: fendrel_selection_bench ARCHIVE...  (on a display: the primary selection is X11's)
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "qt/application.h"
#include "qt/memo.h"
#include "qt/win_fendrel.h"
#include "shell/memo_lines.h"

namespace {

// The resident memory, in KiB.
long ResidentKiB() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * 4;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fendrel;
  int qtArgc = 1;
  TApplication app(qtArgc, argv);
  for (int i = 1; i < argc; ++i) {
    TfmWinFendrel window;
    fmWinFendrel = &window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    window.Edit1->setText(QString::fromLocal8Bit(argv[i]));
    window.btnList->setEnabled(true);
    QTest::mouseClick(window.btnList, Qt::LeftButton);
    QCoreApplication::processEvents();
    window.Memo1->setFocus();
    QCoreApplication::processEvents();
    const long listed = ResidentKiB();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(window.Memo1, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const qint64 selectAll = timer.restart();
    const long selected = ResidentKiB();
    QTest::keyClick(window.Memo1, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const qint64 copy = timer.elapsed();
    const long copied = ResidentKiB();
    const qsizetype text = QGuiApplication::clipboard()->mimeData()->data("text/plain").size();
    std::printf(
        "%s: %d lines; Select All %lld ms, +%ld KiB; Copy %lld ms, +%ld KiB for %lld KiB of "
        "text\n",
        argv[i], window.MemoLines().Count(), static_cast<long long>(selectAll), selected - listed,
        static_cast<long long>(copy), copied - selected, static_cast<long long>(text / 1024));
    std::fflush(stdout);
  }
  return 0;
}
