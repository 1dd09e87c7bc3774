#include "win32/remote_progress.h"

#include <commctrl.h>

#include "net/transfer.h"
#include "win32/resource_ids.h"

namespace fendrel {
namespace {

constexpr auto kShownAfter = std::chrono::milliseconds(500);

// 1234567 as "1,234,567": the user's grouping, as Explorer shows sizes.
std::wstring Grouped(unsigned long long number) {
  const std::wstring digits = std::to_wstring(number);
  wchar_t grouped[64] = {};
  NUMBERFMTW format{0, 1, 3, const_cast<wchar_t*>(L"."), const_cast<wchar_t*>(L","), 0};
  wchar_t separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8) > 0)
    format.lpThousandSep = separator;
  if (GetNumberFormatW(LOCALE_USER_DEFAULT, 0, digits.c_str(), &format, grouped, 64) > 0)
    return grouped;
  return digits;
}

}  // namespace

TRemoteProgress::TRemoteProgress(HWND owner, const TTransfer& transfer, std::wstring shown)
    : owner_(owner),
      transfer_(transfer),
      shown_(std::move(shown)),
      start_(std::chrono::steady_clock::now()) {}

TRemoteProgress::~TRemoteProgress() {
  if (!dialog_) return;
  // The owner first, or Windows gives the activation to another program's window.
  EnableWindow(owner_, TRUE);
  DestroyWindow(dialog_);
  SetActiveWindow(owner_);
}

INT_PTR CALLBACK TRemoteProgress::DialogProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    // Over the window it belongs to.
    RECT over{};
    RECT own{};
    GetWindowRect(GetWindow(dialog, GW_OWNER), &over);
    GetWindowRect(dialog, &own);
    SetWindowPos(dialog, nullptr, (over.left + over.right - (own.right - own.left)) / 2,
                 (over.top + over.bottom - (own.bottom - own.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Nothing tells how much is to come before the directory is found: a busy bar.
    SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETMARQUEE, TRUE, 30);
    return TRUE;
  }
  auto* self = reinterpret_cast<TRemoteProgress*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (self && ((message == WM_COMMAND && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)) ||
               message == WM_CLOSE)) {
    self->cancelled_ = true;
    return TRUE;
  }
  return FALSE;
}

void TRemoteProgress::Show() {
  dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_REMOTE_PROGRESS),
                               owner_, &DialogProc, reinterpret_cast<LPARAM>(this));
  if (!dialog_) return;
  EnableWindow(owner_, FALSE);
  ShowWindow(dialog_, SW_SHOW);
  SetFocus(GetDlgItem(dialog_, IDCANCEL));
}

bool TRemoteProgress::Waiting() {
  if (!dialog_ && std::chrono::steady_clock::now() - start_ >= kShownAfter) Show();
  if (!dialog_) return true;
  const std::uint64_t bytes = transfer_.bytes.load();
  const std::uint64_t expected = transfer_.expected.load();
  std::wstring text = L"Reading " + shown_ + L"\n" + Grouped(bytes) + L" bytes read";
  // Once the directory's place is known, how much of the whole; a check's further reads of
  // local headers go past it, and then the bar is busy again.
  const bool known = expected > 0 && bytes <= expected;
  if (known) {
    const auto percent = static_cast<int>(bytes * 100 / expected);
    text += L" of " + Grouped(expected) + L" (" + std::to_wstring(percent) + L"%)";
    SendDlgItemMessageW(dialog_, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  }
  if (known != barMeasures_) {
    // A marquee bar shows no position: the style changes with what is known.
    const HWND bar = GetDlgItem(dialog_, IDC_PROGRESS_BAR);
    const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
    SetWindowLongPtrW(bar, GWL_STYLE, known ? (style & ~PBS_MARQUEE) : (style | PBS_MARQUEE));
    SendMessageW(bar, PBM_SETMARQUEE, known ? FALSE : TRUE, 30);
    if (known) SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(bytes * 100 / expected), 0);
    barMeasures_ = known;
  }
  SetDlgItemTextW(dialog_, IDC_PROGRESS_TEXT, text.c_str());
  // The main window is disabled: every message can go where it is sent, Escape and Enter to
  // the dialog's Cancel.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      cancelled_ = true;
      break;
    }
    if (IsDialogMessageW(dialog_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return !cancelled_;
}

}  // namespace fendrel
