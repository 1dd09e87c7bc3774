// Guarded's body, kept apart so error_dialog.h reads as its interface.
#pragma once

#include "shell/error_text.h"

namespace fendrel {

template <class Handler>
void Guarded(HWND owner, Handler&& handler) {
  try {
    handler();
  } catch (...) {
    ShowErrorDialog(owner, CurrentFailureMessage());
  }
}

}  // namespace fendrel
