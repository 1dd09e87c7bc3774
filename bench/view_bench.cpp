// Times List from the click to a window that answers again, for archives of many entries.
// Usage: fendrel_view_bench ARCHIVE...  (run with QT_QPA_PLATFORM=offscreen where no display)
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "qt/application.h"
#include "qt/win_fendrel.h"
#include "shell/memo_lines.h"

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
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(window.btnList, Qt::LeftButton);
    QCoreApplication::processEvents();  // paints and lays out what is visible
    const qint64 elapsed = timer.elapsed();
    std::printf("%s: %d lines in the view, %lld ms from the click to a responsive window\n",
                argv[i], window.MemoLines().Count(), static_cast<long long>(elapsed));
  }
  return 0;
}
