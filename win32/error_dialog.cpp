/*
 * Shows a failure message in a modal dialog that is sized to its text. ShowErrorDialog converts
 * the message and hands it over as the creation parameter; ErrorDialogProc puts it into the text
 * control, and Arrange reads it back from there to measure it and place everything, so the text
 * must be set first. OK, Escape and the close box return to the caller.
 */
#include "win32/error_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "shell/error_text.h"
#include "win32/resource_ids.h"
#include "win32/wide_text.h"

namespace fendrel {
namespace {

// Takes the caption from the running module's path. The buffer starts zeroed, so a failed query
// leaves an empty path.
std::wstring ProgramName() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return Wide(ErrorDialogCaption(Narrow(path)));
}

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Lays the dialog out around its text and puts it over its owner.
void Arrange(HWND dialog) {
  HWND text = GetDlgItem(dialog, IDC_ERROR_TEXT);
  HWND ok = GetDlgItem(dialog, IDOK);
  HWND abort = GetDlgItem(dialog, IDC_ERROR_ABORT);
  RECT unit{0, 0, 4, 8};  // dialog units to pixels in the dialog's own font
  MapDialogRect(dialog, &unit);
  // du is the width of 4 horizontal units and line the height of 8 vertical ones, hence the
  // divisions by 4 and 8 below: with du at 7, the margin is 10 * 7 / 4 = 17 pixels.
  const int du = unit.right, line = unit.bottom;
  const int margin = 10 * du / 4, iconSize = GetSystemMetrics(SM_CXICON);

  const int length = GetWindowTextLengthW(text);
  std::wstring message(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(text, message.data(), length + 1);
  // As the system's message box: no wider than 5/8 of the monitor's work area, a word longer
  // than a line (a long path) broken inside it, and the dialog growing in height instead.
  HWND owner = GetWindow(dialog, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  const int textLeft = margin + iconSize + margin;
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
  // The limit holds for the whole window, so the icon column, the right margin and the frame come
  // off before the text gets its share.
  const int widest =
      (work.right - work.left) * 5 / 8 - textLeft - margin - (frame.right - frame.left);
  HDC dc = GetDC(text);
  // A fresh DC has the system font selected; the size must be measured in the font the control
  // draws with.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
  // Only the width is an input: 300 units, less on a narrow monitor, but at least 40. DT_CALCRECT
  // draws nothing and fills in the height.
  RECT measured{0, 0, std::max(std::min(300 * du / 4, widest), 40 * du / 4), 0};
  DrawTextW(dc, message.c_str(), length, &measured,
            DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(text, dc);

  const int buttonWidth = 50 * du / 4, buttonHeight = 14 * line / 8, gap = 6 * du / 4;
  const int width =
      std::max<int>(textLeft + measured.right + margin, margin + 2 * buttonWidth + gap + margin);
  const int textHeight = std::max<int>(measured.bottom, iconSize);
  const int buttonsTop = margin + textHeight + margin;
  SetWindowPos(GetDlgItem(dialog, IDC_ERROR_ICON), nullptr, margin, margin, iconSize, iconSize,
               SWP_NOZORDER);
  SetWindowPos(text, nullptr, textLeft, margin, measured.right, measured.bottom, SWP_NOZORDER);
  SetWindowPos(abort, nullptr, width - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight,
               SWP_NOZORDER);
  SetWindowPos(ok, nullptr, width - margin - 2 * buttonWidth - gap, buttonsTop, buttonWidth,
               buttonHeight, SWP_NOZORDER);

  RECT outer{0, 0, width, buttonsTop + buttonHeight + margin};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
  const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
  const RECT over = owner ? WindowRect(owner) : work;
  // Over the owner, and whole on the monitor.
  const int left = std::clamp<int>((over.left + over.right - outerWidth) / 2, work.left,
                                   std::max<int>(work.left, work.right - outerWidth));
  // std::clamp needs its upper bound at or above the lower one. A dialog taller than the work area
  // therefore starts at its top edge and runs over the bottom.
  const int top = std::clamp<int>((over.top + over.bottom - outerHeight) / 2, work.top,
                                  std::max<int>(work.top, work.bottom - outerHeight));
  SetWindowPos(dialog, nullptr, left, top, outerWidth, outerHeight, SWP_NOZORDER);
}

INT_PTR CALLBACK ErrorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowTextW(dialog, ProgramName().c_str());
      SendDlgItemMessageW(dialog, IDC_ERROR_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
      SetDlgItemTextW(dialog, IDC_ERROR_TEXT, reinterpret_cast<const wchar_t*>(lParam));
      Arrange(dialog);
      MessageBeep(MB_ICONHAND);
      return TRUE;  // the focus goes to the default button, "&OK"
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:  // Escape and the close box
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDC_ERROR_ABORT:
          // Ends the process without running destructors or atexit handlers.
          std::_Exit(0);
      }
      break;
  }
  return FALSE;
}

}  // namespace

// The dialog gets a bare pointer into text. That holds because DialogBoxParamW returns only after
// the dialog has ended, while text is still alive.
void ShowErrorDialog(HWND owner, const std::string& message) {
  const std::wstring text = Wide(ErrorDialogText(message));
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ERROR), owner, ErrorDialogProc,
                  reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace fendrel
