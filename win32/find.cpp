// The main window's Find: the system's modeless Find dialog (FindTextW) over the model's
// search, and the keys that reach it from anywhere in the window.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <string>

#include "editor/editor.h"
#include "shell/window_place.h"
#include "win32/memo.h"
#include "win32/win_fendrel.h"

namespace fendrel {
namespace {

const UINT kFindMessage = RegisterWindowMessageW(FINDMSGSTRING);

bool Held(int key) {
  return GetKeyState(key) < 0;
}

}  // namespace

bool TfmWinFendrel::PreTranslateMessage(MSG* message) {
  const bool ours = message->hwnd && (GetAncestor(message->hwnd, GA_ROOT) == hwnd_ ||
                                      GetAncestor(message->hwnd, GA_ROOT) == findDialog_);
  if (ours && message->message == WM_KEYDOWN) {
    const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT);
    if (message->wParam == 'F' && ctrl && !shift) {
      ShowFind();
      return true;
    }
    if (message->wParam == VK_F3 && !ctrl) {
      FindAgain(shift);
      return true;
    }
    // "..." takes no focus: Ctrl+O reaches it from anywhere, as the click it stands for.
    if (message->wParam == 'O' && ctrl && !shift && IsWindowEnabled(hwnd_)) {
      SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(btnFile), BN_CLICKED),
                   reinterpret_cast<LPARAM>(btnFile));
      return true;
    }
  }
  if (findDialog_ && IsDialogMessageW(findDialog_, message)) return true;
  // The dialog keys of the window itself: Tab, Shift+Tab, and the focus rectangle.
  return IsDialogMessageW(hwnd_, message) != 0;
}

void TfmWinFendrel::ShowFind() {
  if (!IsWindowEnabled(Memo1)) return;  // no choice yet: nothing to search
  const std::u16string selected = memo_->Editor().SelectedText();
  if (!selected.empty() && selected.size() < std::size(findWhat_) &&
      selected.find(u'\n') == std::u16string::npos) {
    std::copy(selected.begin(), selected.end(), findWhat_);
    findWhat_[selected.size()] = L'\0';
    if (findDialog_) SetDlgItemTextW(findDialog_, edt1, findWhat_);
  }
  if (findDialog_) {
    SetActiveWindow(findDialog_);
    return;
  }
  findRequest_ = {};
  findRequest_.lStructSize = sizeof findRequest_;
  findRequest_.hwndOwner = hwnd_;
  findRequest_.lpstrFindWhat = findWhat_;
  findRequest_.wFindWhatLen = static_cast<WORD>(std::size(findWhat_));
  findRequest_.Flags = FR_DOWN | (findFlags_ & (FR_MATCHCASE | FR_WHOLEWORD));
  findDialog_ = FindTextW(&findRequest_);
}

void TfmWinFendrel::FindAgain(bool backward) {
  if (findWhat_[0] == L'\0') return ShowFind();
  Find(backward);
}

void TfmWinFendrel::Find(bool backward) {
  TSearchOptions options;
  options.matchCase = (findFlags_ & FR_MATCHCASE) != 0;
  options.wholeWord = (findFlags_ & FR_WHOLEWORD) != 0;
  options.backward = backward;
  const std::u16string needle(findWhat_, findWhat_ + std::char_traits<wchar_t>::length(findWhat_));
  // Nothing found is said with the system's beep, never with a box.
  if (!memo_->Editor().Find(needle, options)) {
    MessageBeep(MB_OK);
    return;
  }
  if (!findDialog_) return;
  // The dialog moves off the match it covers, as Notepad's does.
  const TRect caret = memo_->Editor().CaretRect();
  RECT view{};
  GetClientRect(Memo1, &view);
  POINT at{0, caret.y};
  ClientToScreen(Memo1, &at);
  RECT frame{};
  GetWindowRect(findDialog_, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(findDialog_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  const TScreenPoint to =
      PlaceAwayFrom({frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top},
                    {at.x, at.y, view.right, caret.height},
                    {work.left, work.top, work.right - work.left, work.bottom - work.top});
  if (to.x != frame.left || to.y != frame.top)
    SetWindowPos(findDialog_, nullptr, to.x, to.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfmWinFendrel::OnFindMessage(const FINDREPLACEW& request) {
  if (request.Flags & FR_DIALOGTERM) {
    findDialog_ = nullptr;
    // Back to the view, with the last match still selected.
    SetFocus(Memo1);
    return;
  }
  findFlags_ = request.Flags;
  if (request.Flags & FR_FINDNEXT) Find((request.Flags & FR_DOWN) == 0);
}

UINT TfmWinFendrel::FindMessage() {
  return kFindMessage;
}

}  // namespace fendrel
