// The view's messages: keys, characters, the input method, the mouse, scrolling, focus and the
// context menu, each as the model's commands.
#include <windows.h>

#include <imm.h>
#include <windowsx.h>

#include <utility>

#include "editor/context_menu.h"
#include "win32/memo.h"
#include "win32/memo_accessible.h"
#include "win32/memo_automation.h"
#include "win32/memo_messages.h"
#include "win32/uia_text_interfaces.h"
#include "win32/wide_text.h"

namespace fendrel {
namespace {

// GetKeyState gives the key's state as of the message being handled, not as of this instant, so a
// Ctrl released while messages queue up still counts for the key pressed with it. The high bit
// marks a held key, which makes the value negative.
bool Down(int key) {
  return GetKeyState(key) < 0;
}

}  // namespace

// A case that returns has finished the message; one that breaks hands it on to DefWindowProcW at
// the end. Keys that KeyDown declines and object requests that nobody here answers take that
// second way.
LRESULT TMemo::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_SIZE:
      editor_.SetViewportSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_SETFOCUS:
      // The order matters: UpdateCaret places the caret only while hasCaret_ is set, and a new
      // caret stays hidden until ShowCaret, so it first appears at its right place.
      CreateCaret(hwnd_, nullptr, TEditor::kCaretWidth, lineHeight_);
      hasCaret_ = true;
      UpdateCaret();
      ShowCaret(hwnd_);
      editor_.SetFocused(true);
      return 0;
    case WM_KILLFOCUS:
      editor_.SetFocused(false);
      // From here on UpdateCaret, which painting and scrolling still call, leaves the system caret
      // alone: it is shared by the thread's windows and may soon be another one's.
      hasCaret_ = false;
      DestroyCaret();
      return 0;
    case WM_ENABLE:
      EnabledChanged();
      return 0;
    case WM_GETDLGCODE: {
      // The arrows and characters are the view's; Tab moves on, as in a memo that takes no
      // tabs. Return is the view's too, so that a line can be broken.
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // lParam is null when the dialog manager asks in general, and points to a message when it
      // asks about one key.
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN:
      if (KeyDown(wParam)) return 0;
      break;
    case WM_CHAR:
      Char(static_cast<wchar_t>(wParam));
      return 0;
    case WM_IME_COMPOSITION:
      if (lParam & GCS_RESULTSTR) {
        ImeResult();
        // Returning here keeps DefWindowProcW from sending the same result again as characters,
        // which would type it twice.
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd_);
      // With the capture, a drag goes on outside the window. Coordinates can then be negative,
      // which is why they are read with the signed GET_X_LPARAM and not LOWORD.
      SetCapture(hwnd_);
      editor_.MouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam & MK_SHIFT);
      return 0;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) && GetCapture() == hwnd_)
        editor_.MouseDrag(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      // ReleaseCapture itself sends WM_CAPTURECHANGED, so MouseUp runs there first and once more
      // below.
      if (GetCapture() == hwnd_) ReleaseCapture();
      editor_.MouseUp();
      return 0;
    case WM_CAPTURECHANGED:
      // Also reached when another window takes the capture in mid-drag and no button-up will come.
      editor_.MouseUp();
      return 0;
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd_);
      editor_.DoubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_CONTEXTMENU:
      ContextMenu(lParam);
      return 0;
    case WM_TIMER:
      if (wParam == kAutoScrollTimer) editor_.Tick(TEditorTimer::kAutoScroll);
      return 0;
    case kMemoRunDeferred:
      // Cleared before the work runs, so that work put off again meanwhile does not find a message
      // still marked as pending.
      deferredPosted_ = false;
      editor_.RunDeferred();
      return 0;
    case WM_GETOBJECT:
      // UI Automation for Narrator and NVDA; the MSAA object for older clients.
      if (static_cast<LONG>(lParam) == uia::kRootObjectId) {
        if (!automation_) automation_ = std::make_unique<TMemoAutomation>(*this);
        // A zero answer means there is no UI Automation here, and the request falls through to the
        // default handling.
        if (const LRESULT answer = automation_->Answer(wParam, lParam)) return answer;
        break;
      }
      if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
        // Made on the first request only; from then on UpdateCaret reports changes of the caret's
        // line through it.
        if (!accessible_) accessible_ = std::make_unique<TMemoAccessible>(*this);
        return accessible_->Answer(wParam);
      }
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// The movement and editing keys; true when the key was one.
bool TMemo::KeyDown(WPARAM key) {
  using TMove = TEditor::TMove;
  const bool ctrl = Down(VK_CONTROL), shift = Down(VK_SHIFT);
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      editor_.Move(ctrl ? TMove::kWord : TMove::kCharacter, key == VK_LEFT, shift);
      return true;
    case VK_UP:
    case VK_DOWN:
      editor_.Move(TMove::kLine, key == VK_UP, shift);
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      editor_.Move(TMove::kPage, key == VK_PRIOR, shift);
      return true;
    case VK_HOME:
      editor_.Move(ctrl ? TMove::kTextStart : TMove::kLineStart, true, shift);
      return true;
    case VK_END:
      editor_.Move(ctrl ? TMove::kTextEnd : TMove::kLineEnd, false, shift);
      return true;
    case VK_DELETE:
      if (shift && !ctrl)
        editor_.Cut();
      else
        editor_.Delete(false, ctrl);
      return true;
    case VK_BACK:
      editor_.Delete(true, ctrl);
      return true;
    case VK_INSERT:
      if (ctrl)
        editor_.Copy();
      else if (shift)
        editor_.Paste();
      // Insert alone is not taken and goes on to the default handling.
      return ctrl || shift;
  }
  if (!ctrl || Down(VK_MENU)) return false;  // AltGr is Ctrl+Alt: its characters are typed
  switch (key) {
    case 'A':
      editor_.SelectAll();
      return true;
    case 'C':
      editor_.Copy();
      return true;
    case 'X':
      editor_.Cut();
      return true;
    case 'V':
      editor_.Paste();
      return true;
    case 'Z':
      shift ? editor_.Redo() : editor_.Undo();
      return true;
    case 'Y':
      editor_.Redo();
      return true;
  }
  return false;
}

void TMemo::Char(wchar_t c) {
  if (c == L'\r') {
    // The model's line break is a single \n, while the Return key arrives as \r.
    editor_.ReplaceSelection(u"\n");
    return;
  }
  // Control characters (Ctrl with a letter, Backspace, Tab, Escape) were keys, not text.
  if (c < 0x20 || c == 0x7F) return;
  // A character beyond U+FFFF comes in two messages: U+1F600 as D83D, then DE00. The first half
  // waits here so that the model gets both in one Type call.
  if (c >= 0xD800 && c <= 0xDBFF) {
    highSurrogate_ = c;
    return;
  }
  if (c >= 0xDC00 && c <= 0xDFFF && highSurrogate_) {
    const char16_t pair[] = {static_cast<char16_t>(highSurrogate_), static_cast<char16_t>(c)};
    highSurrogate_ = 0;
    editor_.Type(std::u16string_view(pair, 2));
    return;
  }
  highSurrogate_ = 0;
  const char16_t unit = static_cast<char16_t>(c);
  editor_.Type(std::u16string_view(&unit, 1));
}

// What the input method composed, typed as one step.
void TMemo::ImeResult() {
  HIMC context = ImmGetContext(hwnd_);
  if (!context) return;
  // Without a buffer the call returns the size in bytes, not characters: 6 bytes make a string of
  // 3 units. Errors are negative and type nothing.
  const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  if (bytes > 0) {
    std::wstring text(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
    ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
    editor_.Type(Units(text));
  }
  ImmReleaseContext(hwnd_, context);
}

// Vertical positions count lines, horizontal ones pixels. Targets are not limited here: a line up
// from the top asks for -1, and the bottom for a number beyond any text, leaving the range to the
// model.
void TMemo::Scroll(int bar, int code) {
  const bool vertical = bar == SB_VERT;
  const int value = vertical ? editor_.FirstVisibleLine() : editor_.HorizontalOffset();
  const int line = vertical ? 1 : 2 * averageCharWidth_;
  const int page = vertical ? editor_.VisibleLines() : std::max(1, editor_.ViewportWidth());
  int target = value;
  switch (code) {
    case SB_LINEUP:
      target -= line;
      break;
    case SB_LINEDOWN:
      target += line;
      break;
    case SB_PAGEUP:
      target -= page;
      break;
    case SB_PAGEDOWN:
      target += page;
      break;
    case SB_TOP:
      target = 0;
      break;
    case SB_BOTTOM:
      target = INT_MAX / 2;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message's own position stops at 65,535; the bar's tracking position does not.
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(hwnd_, bar, &info);
      target = info.nTrackPos;
      break;
    }
    default:
      return;
  }
  if (vertical)
    editor_.ScrollTo(target);
  else
    editor_.ScrollHorizontallyTo(target);
  UpdateCaret();
}

void TMemo::Wheel(int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // Fine wheels send parts of a notch (120), so the remainder is kept: three deltas of 50 add up
  // to 150, which scrolls one notch and leaves 30. A positive delta turns away from the user and
  // scrolls up, hence the subtraction below.
  wheelDelta_ += delta;
  const int notches = wheelDelta_ / WHEEL_DELTA;
  wheelDelta_ -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  // Compared before the cast to int, since this setting is the largest UINT and would turn into -1
  // line.
  if (lines == WHEEL_PAGESCROLL)
    editor_.ScrollTo(editor_.FirstVisibleLine() - notches * editor_.VisibleLines());
  else
    editor_.ScrollTo(editor_.FirstVisibleLine() - notches * static_cast<int>(lines));
  UpdateCaret();
}

// The view's menu, from the shared table.
void TMemo::ContextMenu(LPARAM at) {
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (point.x == -1 && point.y == -1) {  // from the keyboard: at the caret
    const TRect caret = editor_.CaretRect();
    point = {caret.x, caret.y + caret.height};
    ClientToScreen(hwnd_, &point);
  }
  HMENU menu = MakeContextMenu();
  // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND, and 0 when
  // the menu is dismissed.
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);  // and its submenu with it
  RunContextMenuItem(chosen);
}

// Ids run on from 1: with 6 table items and submenus of 3 and 2 captions, the items get 1 to 6 and
// the choices 7 to 9 and 10 to 11. RunContextMenuItem counts the same way, so the two must change
// together.
HMENU TMemo::MakeContextMenu() {
  const bool clipboardHasText = IsClipboardFormatAvailable(CF_UNICODETEXT) != 0;
  HMENU menu = CreatePopupMenu();
  const std::span<const TMenuItem> items = ContextMenuItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].separatorBefore) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const bool on = IsMenuCommandOn(editor_, items[i].command, clipboardHasText);
    AppendMenuW(menu, MF_STRING | (on ? MF_ENABLED : MF_GRAYED), i + 1,
                Wide(items[i].caption).c_str());
  }
  // The window's choices follow, each submenu's numbered on after the one before it.
  menuShown_ = menuChoices_ ? menuChoices_() : std::vector<TMenuChoices>{};
  UINT firstChoice = static_cast<UINT>(items.size()) + 1;
  bool separated = false;
  for (const TMenuChoices& choices : menuShown_) {
    const auto count = static_cast<UINT>(choices.captions.size());
    if (count == 0) continue;
    HMENU submenu = CreatePopupMenu();
    for (UINT i = 0; i < count; ++i)
      AppendMenuW(submenu, MF_STRING, firstChoice + i, Wide(choices.captions[i]).c_str());
    // A negative index leaves the submenu without a radio mark.
    if (choices.chosen >= 0)
      CheckMenuRadioItem(submenu, firstChoice, firstChoice + count - 1,
                         firstChoice + static_cast<UINT>(choices.chosen), MF_BYCOMMAND);
    // One separator stands before the first submenu that has captions, and none if there is no
    // such submenu.
    if (!std::exchange(separated, true)) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), Wide(choices.title).c_str());
    firstChoice += count;
  }
  return menu;
}

void TMemo::RunContextMenuItem(UINT id) {
  // The item's place in the table, plus one: zero is the menu closed without a choice.
  const std::span<const TMenuItem> items = ContextMenuItems();
  UINT firstChoice = static_cast<UINT>(items.size()) + 1;
  // Taken out before anything runs: the choices are those the menu showed, they outlive whatever a
  // callback does to the member, and a second call with the same id finds none.
  const std::vector<TMenuChoices> shown = std::exchange(menuShown_, {});
  if (id > 0 && id <= items.size()) RunMenuCommand(editor_, items[id - 1].command);
  for (const TMenuChoices& choices : shown) {
    const auto count = static_cast<UINT>(choices.captions.size());
    if (id >= firstChoice && id < firstChoice + count)
      choices.choose(static_cast<int>(id - firstChoice));
    // Empty submenus add nothing, which matches their being skipped when the menu was built.
    firstChoice += count;
  }
}

}  // namespace fendrel
