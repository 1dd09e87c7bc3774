// Drives the real Windows window in-process, as a user would: clicks that respect the enabled
// chain, keys and characters, and dialogs answered from a thread timer, which fires inside
// every modal loop. A watchdog ends a run that hangs on a dialog nobody expected.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace fendrel::test {

// Handles every message waiting, as the program's own loop would.
void Pump(HWND dialogOwner);

// A click as the mouse gives it: nothing happens to a button that is off or inside a container
// that is off (Wine's BM_CLICK would click it all the same). False when nothing happened.
bool Click(HWND button);

// Runs action with Ctrl and Shift held or not, as the keyboard state tells them.
void WithModifiers(bool ctrl, bool shift, const std::function<void()>& action);
// Keys as the keyboard gives them to the focused control, with the modifiers held meanwhile.
void Key(HWND target, WPARAM key, bool ctrl = false, bool shift = false);
void Type(HWND target, const std::wstring& text);

// The text of a window or of a dialog's control.
std::wstring TextOf(HWND window);

// What to do with the next top-level dialog of this thread whose caption is caption; the
// dialogs are answered in the order they were asked for.
void WhenDialogOpens(const std::wstring& caption, std::function<void(HWND dialog)> answer);
// The common file dialog: the name typed into its name box and confirmed, or cancelled.
void AnswerFileDialog(const std::wstring& caption, const std::wstring& name, bool confirm = true);
// How many answers are still waiting for their dialog.
std::size_t AnswersWaiting();
// Forgets the answers still waiting: for a dialog that may come or not.
void ForgetAnswers();

// Ends the process with a report if the test has not finished within seconds.
void StartWatchdog(int seconds);

}  // namespace fendrel::test
