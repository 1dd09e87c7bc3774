// The small modal window over the main one while an archive on a web server is read: shown
// once the reading has taken half a second, with the bytes read so far and Cancel. While it
// shows, the main window is disabled, as under any modal dialog.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include "shell/listing_alongside.h"

namespace fendrel {

struct TTransfer;

class TRemoteProgress : public TListingWait {
 public:
  TRemoteProgress(HWND owner, const TTransfer& transfer, std::wstring shown);
  ~TRemoteProgress() override;

  bool Waiting() override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void Show();

  HWND owner_;
  const TTransfer& transfer_;
  std::wstring shown_;
  std::chrono::steady_clock::time_point start_;
  HWND dialog_ = nullptr;
  bool cancelled_ = false;
  bool barMeasures_ = false;  // a bar of how much is read, not a marquee
};

}  // namespace fendrel
