// Fendrel on Windows: lists what a ZIP archive holds.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include "platform/os_locale.h"
#include "win32/win_fendrel.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  using namespace fendrel;
  // Every byte string and file name is UTF-8 from here on; text is UTF-16 only where Windows
  // is called.
  os::UseUtf8ForStringsAndFileNames();
  // Drag and drop from other programs (a link from a browser) goes through OLE.
  const bool ole = SUCCEEDED(OleInitialize(nullptr));
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  TfmWinFendrel::Register(instance);
  TfmWinFendrel window(instance);
  fmWinFendrel = &window;
  ShowWindow(window.Handle(), show);
  UpdateWindow(window.Handle());
  // One argument is a file to open ("Open with" from Explorer, a quoted path with spaces);
  // anything else is ignored, and the start is the usual one.
  int count = 0;
  if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
    if (count == 2) window.OpenWhenShown(arguments[1]);
    LocalFree(arguments);
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The window's keys (Ctrl+F, F3, Tab), and the Find dialog's.
    if (window.PreTranslateMessage(&message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  fmWinFendrel = nullptr;
  const int status = static_cast<int>(message.wParam);
  if (ole) OleUninitialize();
  return status;
}
