#include "qt/remote_progress.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>
#include <QRect>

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

void TRemoteProgress::ShowText() {
  const std::uint64_t bytes = transfer_.bytes.load();
  const std::uint64_t expected = transfer_.expected.load();
  const QLocale locale;
  QString text = QStringLiteral("Reading %1\n%2 bytes read")
                     .arg(shown_, locale.toString(static_cast<qulonglong>(bytes)));
  // Once the directory's place is known, how much of the whole; a check's further reads of
  // local headers go past it, and then the bar is busy again.
  if (expected > 0 && bytes <= expected) {
    const int percent = static_cast<int>(bytes * 100 / expected);
    text += QStringLiteral(" of %1 (%2%)")
                .arg(locale.toString(static_cast<qulonglong>(expected)))
                .arg(percent);
    dialog_->setRange(0, 100);
    dialog_->setValue(percent);
  } else {
    dialog_->setRange(0, 0);
  }
  const QSize before = dialog_->size();
  dialog_->setLabelText(text);
  if (dialog_->isVisible() && dialog_->size() != before) Center();
}

void TRemoteProgress::Center() {
  QRect place = dialog_->frameGeometry();
  place.moveCenter(window_->frameGeometry().center());
  dialog_->move(place.topLeft());
}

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
    ShowText();
    // Over the window it belongs to, placed here: left to the window manager, it came up in
    // the screen's corner now and then.
    dialog_->adjustSize();
    Center();
    dialog_->show();
    // Shown, it has its frame, which the place before did not count.
    Center();
  }
  if (dialog_) ShowText();
  // Until the modal window shows, the main window takes no input: a click on it would start
  // another command inside this one.
  QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents
                                          : QEventLoop::ExcludeUserInputEvents);
  return !cancelled_;
}

}  // namespace fendrel
