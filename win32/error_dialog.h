// The one place where a failed command is shown: the error dialog, over the main window.
#pragma once

#include <windows.h>

#include <string>

namespace fendrel {

// OK, Escape or closing the dialog go on; Abort ends the program at once with exit code 0.
void ShowErrorDialog(HWND owner, const std::string& message);

// Runs a handler called by Windows. Exceptions must not unwind through Windows' own frames, so
// the window procedures run their work through here, and a failure is shown in the dialog.
template <class Handler>
void Guarded(HWND owner, Handler&& handler);

}  // namespace fendrel

#include "win32/error_dialog_guarded.h"
