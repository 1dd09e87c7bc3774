// Fendrel: lists what a ZIP archive holds.
#include "platform/os_locale.h"
#include "qt/application.h"
#include "qt/win_fendrel.h"

int main(int /*argc*/, char** argv) {
  using namespace fendrel;
  // Every byte string and file name is UTF-8 from here on.
  os::UseUtf8ForStringsAndFileNames();
  // Fractional screen scales (125 %, 150 %) are taken as they are, so sizes follow the screen.
  QApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  // The program reads no command line: the toolkit sees only the program's own name.
  int argc = 1;
  char* args[] = {argv[0], nullptr};
  TApplication application(argc, args);
  // The desktop entry's id, by which a Wayland compositor ties the window to its entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.fendrel.Fendrel"));
  os::UseUtf8ForStringsAndFileNames();  // the toolkit set the locale from the environment
  // A top-level window of its own, so it has its own task-bar button.
  fmWinFendrel = new TfmWinFendrel();
  fmWinFendrel->show();
  const int result = application.exec();
  delete fmWinFendrel;
  return result;
}
