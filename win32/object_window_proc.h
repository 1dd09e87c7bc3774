// The window procedure of a window whose C++ object handles its messages. The object comes with
// WM_NCCREATE (the creation parameter) and is kept with the window; every message it handles
// runs guarded, so that a failure is shown in the error dialog over the main window instead of
// unwinding through Windows' own frames.
#pragma once

#include <windows.h>

#include "win32/error_dialog.h"

namespace fendrel {

// Owner has a member hwnd_ (cleared when the window is destroyed) and a member
// Handle(message, wParam, lParam), and makes this its friend.
template <class Owner>
LRESULT CALLBACK ObjectWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    owner->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!owner) return DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  Guarded(GetAncestor(hwnd, GA_ROOT), [&] { result = owner->Handle(message, wParam, lParam); });
  if (message == WM_NCDESTROY) {  // the window is gone; the object may live on without it
    owner->hwnd_ = nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  }
  return result;
}

}  // namespace fendrel
