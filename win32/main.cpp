// Fendrel on Windows: lists what a ZIP archive holds.
#include <windows.h>

#include <commctrl.h>

#include "platform/os_locale.h"
#include "win32/win_fendrel.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  using namespace fendrel;
  // Every byte string and file name is UTF-8 from here on; text is UTF-16 only where Windows
  // is called.
  os::UseUtf8ForStringsAndFileNames();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  TfmWinFendrel::Register(instance);
  TfmWinFendrel window(instance);
  fmWinFendrel = &window;
  ShowWindow(window.Handle(), show);
  UpdateWindow(window.Handle());
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The dialog keys: Tab, Shift+Tab, and the focus rectangle.
    if (IsDialogMessageW(window.Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  fmWinFendrel = nullptr;
  return static_cast<int>(message.wParam);
}
