// The small modal window over the main one while an archive on a web server is read: shown
// once the reading has taken half a second, with the bytes read so far and Cancel.
#pragma once

#include <QString>
#include <chrono>
#include <memory>

#include "shell/listing_alongside.h"

class QProgressDialog;
class QWidget;

namespace fendrel {

struct TTransfer;

class TRemoteProgress : public TListingWait {
 public:
  TRemoteProgress(QWidget* window, const TTransfer& transfer, QString shown);
  ~TRemoteProgress() override;

  bool Waiting() override;

 private:
  // The bytes read, and once the whole is known how much of it; the bar with it.
  void ShowText();
  // Over the middle of the window, again whenever the text has made the dialog wider.
  void Center();

  QWidget* window_;
  const TTransfer& transfer_;
  QString shown_;
  std::chrono::steady_clock::time_point start_;
  std::unique_ptr<QProgressDialog> dialog_;
  bool cancelled_ = false;
};

}  // namespace fendrel
