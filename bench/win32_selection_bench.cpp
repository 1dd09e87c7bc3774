// Times Select All and Copy in the Windows window over an archive's listing, and the memory
// each adds: the keys as the view receives them, each until the window has handled them.
// Usage: fendrel_win32_selection_bench ARCHIVE...  (under Wine, on a display)
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>

#include "bench/win32_settle.h"
#include "win32/memo.h"
#include "win32/wide_text.h"
#include "win32/win_fendrel.h"

namespace {

// The result is signed because callers subtract two readings, and a working set can shrink between
// them: 9000 KiB after 9200 KiB gives -200. The counters start zeroed.
long long WorkingSetKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  // The call takes the structure's size from this field, so it is set first.
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<long long>(counters.WorkingSetSize / 1024);
}

// Ctrl and the key, as the keyboard gives them to the view.
void CtrlKey(HWND view, WPARAM key) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  BYTE held[256];
  std::copy(std::begin(state), std::end(state), held);
  // The high bit marks a key as down. A sent message leaves the thread's key table alone, so Ctrl
  // has to be put there for a handler that asks for the key's state.
  held[VK_CONTROL] = 0x80;
  SetKeyboardState(held);
  SendMessageW(view, WM_KEYDOWN, key, 1);
  // Bits 30 and 31 say that the key was down and is now released; the low 1 is the repeat count.
  SendMessageW(view, WM_KEYUP, key, 0xC0000001);
  // Without this, Ctrl would still count as held in the messages handled afterwards.
  SetKeyboardState(state);
}

// Gives -1 when the clipboard can't be opened or holds no Unicode text. The size is that of the
// UTF-16 block, rounded down: 3000 bytes give 2. The handle stays the clipboard's and is not
// freed.
long long ClipboardKiB(HWND owner) {
  if (!OpenClipboard(owner)) return -1;
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const long long size = data ? static_cast<long long>(GlobalSize(data) / 1024) : -1;
  CloseClipboard();
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fendrel;
  using fendrel::bench::Settle;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  TfmWinFendrel::Register(GetModuleHandleW(nullptr));
  for (int i = 1; i < argc; ++i) {
    TfmWinFendrel window(GetModuleHandleW(nullptr));
    fmWinFendrel = &window;
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    Settle(window.Handle());
    SetWindowTextW(window.Edit1, Wide(argv[i]).c_str());
    EnableWindow(window.btnList, TRUE);
    EnableWindow(window.Notebook1, TRUE);
    window.MemoView().EnabledChanged();
    SendMessageW(window.btnList, BM_CLICK, 0, 0);
    Settle(window.Handle());
    SetFocus(window.Memo1);
    Settle(window.Handle());
    // Read once the listing has settled, so that its memory is not charged to Select All.
    const long long listed = WorkingSetKiB();
    auto start = std::chrono::steady_clock::now();
    CtrlKey(window.Memo1, 'A');
    Settle(window.Handle());
    const auto selectAll = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const long long selected = WorkingSetKiB();
    // Restarted after the memory reading, which thus stays out of Copy's time.
    start = std::chrono::steady_clock::now();
    CtrlKey(window.Memo1, 'C');
    Settle(window.Handle());
    const auto copy = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const long long copied = WorkingSetKiB();
    std::printf(
        "%s: %d lines; Select All %lld ms, +%lld KiB; Copy %lld ms, +%lld KiB for %lld KiB of "
        "text\n",
        argv[i], window.MemoLines().Count(), static_cast<long long>(selectAll.count()),
        selected - listed, static_cast<long long>(copy.count()), copied - selected,
        ClipboardKiB(window.Handle()));
    std::fflush(stdout);
    // The window is destroyed at the end of this pass, so the global pointer must not outlive it.
    fmWinFendrel = nullptr;
  }
  return 0;
}
