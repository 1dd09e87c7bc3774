/*
 * Drives windows by sending messages to them directly and answers modal dialogs from a 30 ms
 * timer. WhenDialogOpens queues a caption with a callback, and the timer procedure looks only at
 * the front entry, running its callback once a matching dialog is up. An answer must therefore be
 * queued before the call that opens its dialog, as that call blocks until the dialog closes. The
 * queue has no lock, so it belongs to one thread.
 */
#include "tests/win32/window_driver.h"

#include <cstdio>
#include <deque>
#include <thread>

#include <gtest/gtest.h>

namespace fendrel::test {
namespace {

struct TAnswer {
  std::wstring caption;
  std::function<void(HWND)> act;
};

std::deque<TAnswer> g_answers;
UINT_PTR g_timer = 0;

HWND FindDialog(const std::wstring& caption) {
  struct TSearch {
    const std::wstring* caption;
    HWND found;
  } search{&caption, nullptr};
  // The callback is a lambda without captures, so the search reaches it through the LPARAM;
  // returning FALSE ends the enumeration at the first match.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(data);
        wchar_t className[64] = {};
        GetClassNameW(w, className, 64);
        // A dialog with a question box open over it is off: the box is the one to answer.
        if (IsWindowVisible(w) && IsWindowEnabled(w) && std::wstring(className) == L"#32770" &&
            TextOf(w) == *s->caption) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void CALLBACK Answerer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_answers.empty()) return;
  HWND dialog = FindDialog(g_answers.front().caption);
  if (!dialog) return;
  // Taken off the queue before it runs: act may queue further answers or pump messages, and a
  // nested tick must not find this entry again.
  TAnswer answer = std::move(g_answers.front());
  g_answers.pop_front();
  answer.act(dialog);
}

}  // namespace

void Pump(HWND dialogOwner) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A message IsDialogMessageW handled is already processed; dispatching it too would deliver it
    // twice.
    if (dialogOwner && IsDialogMessageW(dialogOwner, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool Click(HWND button) {
  // The walk stops at the first window without WS_CHILD, since GetParent would give a popup's
  // owner next.
  for (HWND w = button; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (!IsWindowEnabled(w)) return false;
  SendMessageW(button, BM_CLICK, 0, 0);
  return true;
}

void WithModifiers(bool ctrl, bool shift, const std::function<void()>& action) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  BYTE held[256];
  std::copy(std::begin(state), std::end(state), held);
  // The high bit, 0x80, marks a key as down.
  held[VK_CONTROL] = ctrl ? 0x80 : 0;
  held[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(held);
  action();
  SetKeyboardState(state);
}

void Key(HWND target, WPARAM key, bool ctrl, bool shift) {
  WithModifiers(ctrl, shift, [&] {
    SendMessageW(target, WM_KEYDOWN, key, 1);
    // Bits 31 and 30 mark a release of a key that was down; the low 1 is the repeat count.
    SendMessageW(target, WM_KEYUP, key, 0xC0000001);
  });
}

void Type(HWND target, const std::wstring& text) {
  for (wchar_t c : text) SendMessageW(target, WM_CHAR, c, 1);
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One more character for the terminating null, which the resize below cuts off.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void WhenDialogOpens(const std::wstring& caption, std::function<void(HWND)> answer) {
  g_answers.push_back({caption, std::move(answer)});
  if (!g_timer) g_timer = SetTimer(nullptr, 0, 30, Answerer);
}

void AnswerFileDialog(const std::wstring& caption, const std::wstring& name, bool confirm) {
  WhenDialogOpens(caption, [name, confirm](HWND dialog) {
    if (!confirm) {
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    // The explorer-style dialog's name box is cmb13; older ones have edt1.
    constexpr int kNameCombo = 0x047C, kNameEdit = 0x0480;
    // Fails when the dialog has no such control, and the older id is then tried.
    if (!SetDlgItemTextW(dialog, kNameCombo, name.c_str()))
      SetDlgItemTextW(dialog, kNameEdit, name.c_str());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  });
}

std::size_t AnswersWaiting() {
  return g_answers.size();
}

void ForgetAnswers() {
  g_answers.clear();
}

void StartWatchdog(int seconds) {
  // A thread of its own still runs while the tests' thread is stuck in a modal loop.
  std::thread([seconds] {
    Sleep(static_cast<DWORD>(seconds) * 1000);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "watchdog: the window tests hung for %d s in %s, an unexpected dialog?\n",
                 seconds, test ? test->name() : "no test");
    std::fflush(stderr);
    ExitProcess(3);
  }).detach();
}

}  // namespace fendrel::test
