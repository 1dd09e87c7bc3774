#include "win32/containers.h"

#include <commctrl.h>

namespace fendrel {
namespace {

// The window property that marks a container drawn with a raised edge.
constexpr const wchar_t* kRaisedEdge = L"Fendrel.RaisedEdge";

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (GetPropW(hwnd, kRaisedEdge)) {
        RECT r{};
        GetClientRect(hwnd, &r);
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      RemovePropW(hwnd, kRaisedEdge);
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK KeepFocusAwayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  if (message == WM_SETFOCUS && wParam) {
    SetFocus(reinterpret_cast<HWND>(wParam));
    return 0;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void Register(HINSTANCE instance, const wchar_t* name, HBRUSH background) {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  // Drawn whole again at every size: its raised edge moves with its size, and a panel drawn
  // only where it grew would keep its old edges as stray lines.
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = ContainerProc;
  c.hInstance = instance;
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  c.hbrBackground = background;
  c.lpszClassName = name;
  RegisterClassExW(&c);
}

}  // namespace

void RegisterContainers(HINSTANCE instance) {
  Register(instance, kPanelClass, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  Register(instance, kNotebookClass, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void GiveRaisedEdge(HWND container) {
  SetPropW(container, kRaisedEdge, reinterpret_cast<HANDLE>(1));
}

void KeepFocusAway(HWND button) {
  SetWindowSubclass(button, KeepFocusAwayProc, 1, 0);
}

}  // namespace fendrel
