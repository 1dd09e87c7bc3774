#include "qt/application.h"

#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>

#include "qt/exception_carrier.h"
#include "qt/win_fendrel.h"
#include "shell/error_text.h"

namespace fendrel {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  TExceptionCarrier::Install(true);
}

TApplication::~TApplication() {
  TExceptionCarrier::Install(false);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    const bool handled = QApplication::notify(receiver, event);
    TExceptionCarrier::Raise();
    return handled;
  } catch (...) {
    ShowException(QString::fromStdString(CurrentFailureMessage()));
  }
  return true;
}

void TApplication::ShowException(const QString& message) {
  const QString caption =
      QString::fromStdString(ErrorDialogCaption(applicationFilePath().toStdString()));
  // Over the main window, as its child: the window the focus was in may be gone by now (a file
  // dialog), and a dialog without an owner is placed wherever the window manager likes.
  QWidget* owner = fmWinFendrel && fmWinFendrel->isVisible() ? fmWinFendrel : activeWindow();
  QMessageBox box(QMessageBox::Critical, caption,
                  QString::fromStdString(ErrorDialogText(message.toStdString())),
                  QMessageBox::NoButton, owner);
  box.setObjectName(QStringLiteral("ErrorDialog"));
  QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  QPushButton* abort = box.addButton(QStringLiteral("Abort"), QMessageBox::DestructiveRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  if (box.clickedButton() == abort) std::_Exit(0);
}

}  // namespace fendrel
