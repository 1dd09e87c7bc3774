#include "qt/remote_progress.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

#include "net/transfer.h"

namespace fendrel {
namespace {

constexpr auto kShownAfter = std::chrono::milliseconds(500);

}  // namespace

TRemoteProgress::TRemoteProgress(QWidget* window, const TTransfer& transfer, QString shown)
    : window_(window),
      transfer_(transfer),
      shown_(std::move(shown)),
      start_(std::chrono::steady_clock::now()) {}

TRemoteProgress::~TRemoteProgress() = default;

bool TRemoteProgress::Waiting() {
  if (!dialog_ && std::chrono::steady_clock::now() - start_ >= kShownAfter) {
    dialog_ = std::make_unique<QProgressDialog>(window_);
    dialog_->setWindowTitle(QStringLiteral("Fendrel"));
    dialog_->setCancelButtonText(QStringLiteral("Cancel"));
    // Nothing tells how much is to come before the directory is found: a busy bar.
    dialog_->setRange(0, 0);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, [this] { cancelled_ = true; });
    dialog_->show();
  }
  if (dialog_)
    dialog_->setLabelText(
        QStringLiteral("Reading %1\n%2 bytes read")
            .arg(shown_, QLocale().toString(static_cast<qulonglong>(transfer_.bytes.load()))));
  // Until the modal window shows, the main window takes no input: a click on it would start
  // another command inside this one.
  QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents
                                          : QEventLoop::ExcludeUserInputEvents);
  return !cancelled_;
}

}  // namespace fendrel
