#include "win32/remote_progress.h"

#include <commctrl.h>

#include "platform/remote_file.h"

namespace fendrel {
namespace {

constexpr auto kShownAfter = std::chrono::milliseconds(500);
constexpr wchar_t kClassName[] = L"FendrelRemoteProgress";

// 1234567 as "1,234,567": the system's grouping, as Explorer shows sizes.
std::wstring Grouped(unsigned long long number) {
  const std::wstring digits = std::to_wstring(number);
  wchar_t grouped[64] = {};
  NUMBERFMTW format{0, 1, 3, const_cast<wchar_t*>(L"."), const_cast<wchar_t*>(L","), 0};
  if (GetNumberFormatW(LOCALE_USER_DEFAULT, 0, digits.c_str(), &format, grouped, 64) > 0)
    return grouped;
  return digits;
}

}  // namespace

TRemoteProgress::TRemoteProgress(HWND owner, HFONT font, const TTransfer& transfer,
                                 std::wstring shown)
    : owner_(owner),
      font_(font),
      transfer_(transfer),
      shown_(std::move(shown)),
      start_(std::chrono::steady_clock::now()) {}

TRemoteProgress::~TRemoteProgress() {
  if (!window_) return;
  // The owner first, or Windows gives the activation to another program's window.
  EnableWindow(owner_, TRUE);
  DestroyWindow(window_);
  SetActiveWindow(owner_);
}

LRESULT CALLBACK TRemoteProgress::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  auto* self = reinterpret_cast<TRemoteProgress*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    self = static_cast<TRemoteProgress*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (self && ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE)) {
    self->cancelled_ = true;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void TRemoteProgress::Show() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!GetClassInfoExW(instance, kClassName, &windowClass)) {
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
  }
  // Sizes from the font's height, so that the window follows the screen's scale.
  HDC dc = GetDC(owner_);
  HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(owner_, dc);
  const int unit = metrics.tmHeight;
  const int width = unit * 24;
  const int margin = unit;
  const int textHeight = unit * 2 + unit / 2;
  const int bar = unit;
  const int button = unit * 5 / 3;
  RECT frame{0, 0, width, margin * 4 + textHeight + bar + button};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  RECT over{};
  GetWindowRect(owner_, &over);
  const int outerWidth = frame.right - frame.left;
  const int outerHeight = frame.bottom - frame.top;
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, L"Fendrel", style,
                            (over.left + over.right - outerWidth) / 2,
                            (over.top + over.bottom - outerHeight) / 2, outerWidth, outerHeight,
                            owner_, nullptr, instance, this);
  const int inner = width - 2 * margin;
  text_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, margin,
                          margin, inner, textHeight, window_, nullptr, instance, nullptr);
  HWND progress =
      CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_MARQUEE, margin,
                      margin * 2 + textHeight, inner, bar, window_, nullptr, instance, nullptr);
  // Nothing tells how much is to come before the directory is found: a busy bar.
  SendMessageW(progress, PBM_SETMARQUEE, TRUE, 30);
  HWND cancel = CreateWindowExW(
      0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
      width - margin - unit * 5, margin * 3 + textHeight + bar, unit * 5, button, window_,
      reinterpret_cast<HMENU>(IDCANCEL), instance, nullptr);
  for (HWND control : {text_, cancel})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  EnableWindow(owner_, FALSE);
  ShowWindow(window_, SW_SHOW);
  SetFocus(cancel);
}

bool TRemoteProgress::Waiting() {
  if (!window_ && std::chrono::steady_clock::now() - start_ >= kShownAfter) Show();
  if (!window_) return true;
  const std::wstring text =
      L"Reading " + shown_ + L"\n" + Grouped(transfer_.bytes.load()) + L" bytes read";
  SetWindowTextW(text_, text.c_str());
  // The main window is disabled: every message can go where it is sent, Escape and Enter to
  // the Cancel button.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      cancelled_ = true;
      break;
    }
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return !cancelled_;
}

}  // namespace fendrel
