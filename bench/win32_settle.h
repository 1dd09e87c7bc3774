// For the Windows window's benches: a window that has handled what it was sent and painted.
#pragma once

#include <windows.h>

namespace fendrel::bench {

// Handles messages until none is waiting and nothing is left to paint.
inline void Settle(HWND window) {
  MSG message;
  for (;;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) return;
  }
}

}  // namespace fendrel::bench
