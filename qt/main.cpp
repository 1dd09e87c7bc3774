// Fendrel: lists what a ZIP archive holds.
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "net/archive_path.h"
#include "platform/os_locale.h"
#include "qt/application.h"
#include "qt/exception_carrier.h"
#include "qt/win_fendrel.h"

int main(int argc, char** argv) {
  using namespace fendrel;
  // Every byte string and file name is UTF-8 from here on.
  os::UseUtf8ForStringsAndFileNames();
  // Fractional screen scales (125 %, 150 %) are taken as they are, so sizes follow the screen.
  QApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  // The toolkit sees only the program's own name. One argument is a file to open ("Open with"
  // from a file manager); anything else is ignored, and the start is the usual one.
  const QString opened = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
  argc = 1;
  char* args[] = {argv[0], nullptr};
  TApplication application(argc, args);
  // The desktop entry's id, by which a Wayland compositor ties the window to its entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.fendrel.Fendrel"));
  os::UseUtf8ForStringsAndFileNames();  // the toolkit set the locale from the environment
  // A top-level window of its own, so it has its own task-bar button.
  fmWinFendrel = new TfmWinFendrel();
  fmWinFendrel->show();
  if (!opened.isEmpty()) {
    // Inside the event loop, so that a bad archive's error dialog comes as from a click.
    // An http:// or https:// address is taken as it is.
    const std::string path =
        TArchivePath(opened.toStdString()).IsWeb()
            ? opened.toStdString()
            : QDir::toNativeSeparators(QFileInfo(opened).absoluteFilePath()).toStdString();
    QTimer::singleShot(0, fmWinFendrel,
                       TExceptionCarrier::Guarded([path] { fmWinFendrel->OpenPath(path); }));
  }
  const int result = application.exec();
  delete fmWinFendrel;
  return result;
}
