// Fendrel: lists what a ZIP archive holds.
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "net/archive_path.h"
#include "platform/os_locale.h"
#include "qt/application.h"
#include "qt/exception_carrier.h"
#include "qt/win_fendrel.h"

namespace {

constexpr const char* kUsage =
    "Usage: fendrel [QT-OPTION...] [ARCHIVE]\n"
    "       fendrel --help | --version\n"
    "\n"
    "Lists what a ZIP archive holds, in a window: ARCHIVE, a file or an http:// or https://\n"
    "address, is listed at once, as a choice confirmed in the \"...\" dialog would be. Qt's own\n"
    "options (-platform, -style, -display...) go to Qt. fendrel-list lists on standard output.\n";

// --help and --version answer on standard output before any window, display or none; an
// argument after "--" is an archive whatever it is called.
int AnswerWithoutWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return -1;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("fendrel %s\n", FENDREL_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fendrel;
  if (const int answered = AnswerWithoutWindow(argc, argv); answered >= 0) return answered;
  // Every byte string and file name is UTF-8 from here on.
  os::UseUtf8ForStringsAndFileNames();
  // Fractional screen scales (125 %, 150 %) are taken as they are, so sizes follow the screen.
  QApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  // The toolkit takes its own options out of the arguments. Of what is left, one is a file to
  // open ("Open with" from a file manager); anything else is ignored, and the start is the
  // usual one.
  TApplication application(argc, argv);
  QStringList rest = QCoreApplication::arguments().mid(1);
  rest.removeAll(QStringLiteral("--"));
  const QString opened = rest.size() == 1 ? rest.front() : QString();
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
