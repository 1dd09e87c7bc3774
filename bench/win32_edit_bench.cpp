// Times keys typed into a very long line in the Windows window: the text loaded through List,
// key messages to the view as the system sends them, each timed until the window has painted
// and answers again. Usage: fendrel_win32_edit_bench TEXTFILE  (under Wine, on a display)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "bench/win32_settle.h"
#include "bench/window_edit_steps.h"
#include "editor/editor.h"
#include "win32/memo.h"
#include "win32/wide_text.h"
#include "win32/win_fendrel.h"

namespace {

using fendrel::bench::Settle;

// A key as the system sends it, with Ctrl and Shift held as asked.
void Key(HWND target, WPARAM key, bool ctrl, bool shift) {
  // SendMessageW goes past the input queue, so the system does not update the thread's key state
  // for these messages. Ctrl and Shift are therefore set in the state table first, where 0x80
  // marks a key as down, and the saved table is put back afterwards so that no modifier stays held
  // for the next key.
  BYTE state[256] = {};
  GetKeyboardState(state);
  BYTE held[256];
  std::copy(std::begin(state), std::end(state), held);
  held[VK_CONTROL] = ctrl ? 0x80 : 0;
  held[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(held);
  SendMessageW(target, WM_KEYDOWN, key, 1);
  // The key-up value has a repeat count of 1 and the two top bits set: the key was down before,
  // and is now being released.
  SendMessageW(target, WM_KEYUP, key, 0xC0000001);
  SetKeyboardState(state);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fendrel;
  if (argc < 2) return 2;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  TfmWinFendrel::Register(GetModuleHandleW(nullptr));
  TfmWinFendrel window(GetModuleHandleW(nullptr));
  // The global pointer is set before the first messages are handled, and cleared at the end of
  // main while the window still exists.
  fmWinFendrel = &window;
  ShowWindow(window.Handle(), SW_SHOWNORMAL);
  Settle(window.Handle());
  SetWindowTextW(window.Edit1, Wide(argv[1]).c_str());
  // The controls are enabled directly, before the click, because a disabled button does not act on
  // BM_CLICK.
  EnableWindow(window.btnList, TRUE);
  EnableWindow(window.Notebook1, TRUE);
  window.MemoView().EnabledChanged();
  SendMessageW(window.btnList, BM_CLICK, 0, 0);
  Settle(window.Handle());
  const HWND memo = window.MemoView().Handle();
  SetFocus(memo);
  Settle(window.Handle());
  TEditor& editor = window.MemoView().Editor();
  std::printf("%s: %d lines, the first of %d characters\n\n", argv[1], editor.LineCount(),
              editor.Document().LineLength(0));

  bench::RunEditSteps({[&](double fraction) {
                         // The length is read at each placing, since the keys pressed at the place
                         // before may have changed it. A line of 4000000 characters gives column
                         // 2000000 for 0.5, and the column after its last character for 1.0.
                         const int length = editor.Document().LineLength(0);
                         editor.SetCaret({0, static_cast<int>(length * fraction)});
                         editor.EnsureCaretVisible();
                         Settle(window.Handle());
                       },
                       [&](bench::TKey key) {
                         switch (key) {
                           case bench::TKey::kType:
                             SendMessageW(memo, WM_CHAR, L'a', 1);
                             break;
                           case bench::TKey::kBackspace:
                             Key(memo, VK_BACK, false, false);
                             // No TranslateMessage runs for a message that is sent directly, so
                             // the character message that follows a real Backspace has to be sent
                             // by hand.
                             SendMessageW(memo, WM_CHAR, 0x08, 1);
                             break;
                           case bench::TKey::kDelete:
                             Key(memo, VK_DELETE, false, false);
                             break;
                           case bench::TKey::kUndo:
                             Key(memo, 'Z', true, false);
                             break;
                           case bench::TKey::kRedo:
                             Key(memo, 'Y', true, false);
                             break;
                         }
                         // The wait is part of the press, so the time measured around it includes
                         // the painting. The wait after placing the caret falls outside the
                         // measured time.
                         Settle(window.Handle());
                       }});
  fmWinFendrel = nullptr;
  return 0;
}
