#include "qt/application.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>

#include "platform/exceptions.h"
#include "platform/format.h"

namespace fendrel {
namespace {

constexpr const char* kErrorDialogFormat =
    "%s%sPress OK to ignore and risk data corruption.%sPress Abort to kill the program.";

}  // namespace

QString ErrorDialogText(const QString& message) {
  QString shown = message;
  if (!shown.isEmpty() && !shown.endsWith(QLatin1Char('.'))) shown += QLatin1Char('.');
  return QString::fromStdString(
      Format(kErrorDialogFormat, {shown.toStdString(), "\r\n\r\n", "\r\n"}));
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

std::function<void()> TApplication::Guarded(std::function<void()> handler) {
  return [handler = std::move(handler)] {
    try {
      handler();
    } catch (...) {
      // Under a plain QApplication (a test harness) there is nobody to carry it to.
      auto* application = dynamic_cast<TApplication*>(QCoreApplication::instance());
      if (!application) throw;
      application->carried_ = std::current_exception();
    }
  };
}

void TApplication::RaiseCarried() {
  if (!carried_) return;
  std::exception_ptr carried = std::move(carried_);
  carried_ = nullptr;
  std::rethrow_exception(carried);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    const bool handled = QApplication::notify(receiver, event);
    RaiseCarried();
    return handled;
  } catch (const Exception& e) {
    ShowException(QString::fromStdString(e.Message()));
  } catch (const std::exception& e) {
    ShowException(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowException(QStringLiteral("Unknown error"));
  }
  return true;
}

void TApplication::ShowException(const QString& message) {
  // The caption is the program file's name without its extension.
  const QString caption = QFileInfo(applicationFilePath()).completeBaseName();
  QMessageBox box(QMessageBox::Critical, caption, ErrorDialogText(message), QMessageBox::NoButton,
                  activeWindow());
  box.setObjectName(QStringLiteral("ErrorDialog"));
  QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  QPushButton* abort = box.addButton(QStringLiteral("Abort"), QMessageBox::DestructiveRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  if (box.clickedButton() == abort) std::_Exit(0);
}

}  // namespace fendrel
