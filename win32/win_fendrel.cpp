#include "win32/win_fendrel.h"

#include "win32/drop_target.h"
#include "win32/error_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/control_table.h"
#include "shell/window_place.h"
#include "win32/accessible_description.h"
#include "win32/containers.h"
#include "win32/memo.h"
#include "win32/object_window_proc.h"
#include "win32/remote_progress.h"
#include "win32/resource_ids.h"
#include "win32/wide_text.h"

namespace fendrel {

TfmWinFendrel* fmWinFendrel = nullptr;

namespace {

constexpr int kFirstControlId = 100;  // a control's id: this plus its row in the table

int IdOf(const TControlRow& row) {
  return kFirstControlId + static_cast<int>(&row - ControlTable().data());
}

// The system's message font, in which Windows' own dialogs are written, at the system's DPI.
HFONT MessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

int ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int ppi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return ppi > 0 ? ppi : 96;
}

// "Description|pattern|..." as the dialog takes its filter: each string ended by a NUL, and one
// more NUL at the end.
std::wstring FilterOf(const TFileDialog& dialog) {
  std::wstring filter;
  for (const TFilterPair& pair : dialog.Filters()) {
    filter += Wide(pair.description) + L'\0';
    filter += Wide(pair.pattern) + L'\0';
  }
  return filter + L'\0';
}

}  // namespace

void TfmWinFendrel::Register(HINSTANCE instance) {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = ObjectWindowProc<TfmWinFendrel>;
  c.hInstance = instance;
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  c.lpszClassName = kClassName;
  c.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_WINDOW), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  RegisterClassExW(&c);
  RegisterContainers(instance);
  TMemo::Register(instance);
}

TfmWinFendrel::TfmWinFendrel(HINSTANCE instance)
    : ppi_(ScreenPixelsPerInch()), font_(MessageFont()) {
  const TControlRow& form = Control("fmWinFendrel");
  // The client area is the design's, scaled; the outer size follows from the frame.
  RECT outer{0, 0, Scaled(form.width, ppi_), Scaled(form.height, ppi_)};
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  AdjustWindowRectEx(&outer, style, FALSE, WS_EX_CONTROLPARENT);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  // At the designed place, moved in just far enough to lie whole on the work area: scaled at
  // 144 or 192 dpi, the window is larger, its place is not.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  TScreenArea work;
  if (GetMonitorInfoW(MonitorFromPoint(POINT{kWindowLeft, kWindowTop}, MONITOR_DEFAULTTONEAREST),
                      &monitor))
    work = {monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right - monitor.rcWork.left,
            monitor.rcWork.bottom - monitor.rcWork.top};
  const TScreenPoint place = PlaceInWorkArea({kWindowLeft, kWindowTop}, width, height, work);
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, Wide(form.caption).c_str(), style,
                          place.x, place.y, width, height, nullptr, nullptr, instance, this);
  // The window's own icon: the 256 x 256 image, and the same shrunk for the caption.
  bigIcon_ = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_WINDOW), IMAGE_ICON, 256, 256, 0));
  smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_WINDOW), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  BuildFromControlTable(instance);
  AttachView(memo_->Editor());
  memo_->SetMenuChoices([this] { return MenuChoices(); });
  // A file dropped anywhere on the window, as the shell sends it without OLE.
  DragAcceptFiles(hwnd_, TRUE);
  // With OLE (the program's thread has it), a link from a browser as well.
  dropTarget_ = new TDropTarget([this](const std::wstring& path) { OpenDroppedPath(path); });
  if (RegisterDragDrop(hwnd_, dropTarget_) != S_OK) {
    dropTarget_->Release();
    dropTarget_ = nullptr;
  }
  Arrange();
}

TfmWinFendrel::~TfmWinFendrel() {
  if (hwnd_) {
    if (dropTarget_) RevokeDragDrop(hwnd_);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    memo_.reset();
    DestroyWindow(hwnd_);
  }
  if (dropTarget_) dropTarget_->Release();
  DeleteObject(font_);
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

// Each control as the table has it, created in the table's order, which is the tab order.
void TfmWinFendrel::BuildFromControlTable(HINSTANCE instance) {
  std::map<std::string, HWND>& made = controls_;
  made = {{"fmWinFendrel", hwnd_}};
  for (const TControlRow& row : ControlTable()) {
    if (row.kind == TControlKind::kWindow) continue;
    HWND parent = made.at(row.parent);
    const std::wstring caption = Wide(row.caption);
    const int x = Scaled(row.left, ppi_), y = Scaled(row.top, ppi_);
    const int width = Scaled(row.width, ppi_), height = Scaled(row.height, ppi_);
    const DWORD tabStop = row.tabOrder >= 0 ? WS_TABSTOP : 0;
    const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(row)));
    auto create = [&](DWORD extended, const wchar_t* windowClass, DWORD style) {
      return CreateWindowExW(extended, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style,
                             x, y, width, height, parent, id, instance, nullptr);
    };
    HWND control = nullptr;
    switch (row.kind) {
      case TControlKind::kPanel:
        control = create(WS_EX_CONTROLPARENT, kPanelClass, WS_CLIPCHILDREN);
        GiveRaisedEdge(control);
        break;
      case TControlKind::kNotebook:
      case TControlKind::kPage:
        control = create(WS_EX_CONTROLPARENT, kNotebookClass, WS_CLIPCHILDREN);
        break;
      case TControlKind::kLabel:
        control = create(0, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX);
        break;
      case TControlKind::kEdit:
        control = create(WS_EX_CLIENTEDGE, L"EDIT", ES_AUTOHSCROLL | tabStop);
        break;
      case TControlKind::kSpeedButton:
        control = create(0, L"BUTTON", BS_PUSHBUTTON);
        KeepFocusAway(control);
        break;
      case TControlKind::kButton:
        control = create(0, L"BUTTON", BS_PUSHBUTTON | tabStop);
        break;
      case TControlKind::kMemo:
        memo_ = std::make_unique<TMemo>(parent, IdOf(row), font_);
        control = memo_->Handle();
        break;
      case TControlKind::kWindow:
        break;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (!row.enabledAtStart) EnableWindow(control, FALSE);
    made[row.name] = control;
  }
  Panel1 = made.at("Panel1");
  Label1 = made.at("Label1");
  Edit1 = made.at("Edit1");
  btnFile = made.at("btnFile");
  // "..." takes no focus: screen readers are told of its shortcut, Ctrl+O.
  SetAccessibleDescription(btnFile, Wide(kFileButtonDescription));
  btnList = made.at("btnList");
  btnSave = made.at("btnSave");
  Notebook1 = made.at("Notebook1");
  Page2 = made.at("Page2");
  Memo1 = made.at("Memo1");
  memo_->EnabledChanged();

  // The label sizes itself to its caption, whatever the font: at the table's width it would
  // wrap in some.
  HDC dc = GetDC(Label1);
  HGDIOBJ old = SelectObject(dc, font_);
  SIZE size{};
  const std::wstring caption = Wide(Control("Label1").caption);
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(Label1, dc);
  SetWindowPos(Label1, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
}

// The aligned controls as the table has them, each parent's in the table's order: one aligned to
// the top spans its parent's width at its own height, from the top down; one aligned to the
// client takes what is left. The others keep the place they were made at.
void TfmWinFendrel::Arrange() {
  if (!Panel1) return;
  for (const TControlRow& parentRow : ControlTable()) {
    const auto parent = controls_.find(parentRow.name);
    if (parent == controls_.end()) continue;
    RECT free{};
    GetClientRect(parent->second, &free);
    for (const TControlRow& row : ControlTable()) {
      if (parentRow.name != std::string_view(row.parent) || row.align == TAlign::kNone) continue;
      const int height = row.align == TAlign::kTop ? Scaled(row.height, ppi_)
                                                   : std::max<int>(0, free.bottom - free.top);
      MoveWindow(controls_.at(row.name), free.left, free.top, free.right - free.left, height, TRUE);
      free.top += height;
    }
  }
}

namespace {

constexpr UINT kOpenWhenShown = WM_APP + 1;

}  // namespace

void TfmWinFendrel::OpenWhenShown(std::wstring path) {
  openWhenShown_ = std::move(path);
  PostMessageW(hwnd_, kOpenWhenShown, 0, 0);
}

// The first file of a drop; a folder is not opened.
void TfmWinFendrel::OpenDropped(HDROP drop) {
  std::wstring path;
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
    path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
    path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
  }
  DragFinish(drop);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (path.empty() ||
      (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)))
    return;
  OpenDroppedPath(path);
}

void TfmWinFendrel::OpenDroppedPath(const std::wstring& path) {
  SetForegroundWindow(hwnd_);
  // OLE calls a drop target outside the window's procedure, which shows a failure's dialog for
  // every other way of opening: here it is shown the same way.
  Guarded(hwnd_, [&] { OpenPath(Narrow(path)); });
}

LRESULT TfmWinFendrel::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == FindMessage()) {
    OnFindMessage(*reinterpret_cast<const FINDREPLACEW*>(lParam));
    return 0;
  }
  switch (message) {
    case kOpenWhenShown:
      if (!openWhenShown_.empty()) OpenPath(Narrow(std::exchange(openWhenShown_, {})));
      return 0;
    case WM_DROPFILES:
      OpenDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_SIZE:
      Arrange();
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        const auto sender = reinterpret_cast<HWND>(lParam);
        if (sender == btnFile) btnFileClick(sender);
        if (sender == btnList) btnListClick(sender);
        if (sender == btnSave) btnSaveClick(sender);
        // Enter in the path box: the dialog manager asks for the default button, which the
        // window has none of; List runs when it is on, and a web address lists at once.
        if (!sender && LOWORD(wParam) == IDOK && GetFocus() == Edit1) {
          if (IsWindowEnabled(btnList))
            btnListClick(btnList);
          else
            PathEntered(false);
        }
        return 0;
      }
      // A web address pasted into the path box (an edit that brings more than a character)
      // lists at once; the window's own setting of the text is no edit.
      if (HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == Edit1 && !settingPath_) {
        const std::string text = PathText();
        const std::string before = std::exchange(pathText_, text);
        if (BringsAnAddress(before, text)) PathPasted();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:  // the label on the panel's face, in the face's own text colour
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_ACTIVATE:
      // Back in the window, the focus returns to the control that had it, as in a dialog.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focusBeforeDeactivation_ = GetFocus();
      } else {
        HWND focus = focusBeforeDeactivation_ && IsWindowEnabled(focusBeforeDeactivation_)
                         ? focusBeforeDeactivation_
                         : Edit1;
        SetFocus(focus);
        return 0;
      }
      break;
    case WM_DESTROY:
      // OLE holds the drop target while the window is registered: it lets go of it here.
      if (dropTarget_) RevokeDragDrop(hwnd_);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// ---- The commands, the shell's steps ----------------------------------------------------

void TfmWinFendrel::btnFileClick(HWND /*Sender*/) {
  ChooseFile();
}

void TfmWinFendrel::btnListClick(HWND /*Sender*/) {
  ListFile();
}

void TfmWinFendrel::btnSaveClick(HWND /*Sender*/) {
  SaveFileAs();
}

// ---- What the commands need of the window -----------------------------------------------

std::string TfmWinFendrel::PathText() const {
  const int length = GetWindowTextLengthW(Edit1);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(Edit1, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return Narrow(text);
}

void TfmWinFendrel::SetPathText(const std::string& utf8) {
  settingPath_ = true;
  SetWindowTextW(Edit1, Wide(utf8).c_str());
  settingPath_ = false;
  pathText_ = utf8;
}

void TfmWinFendrel::SwitchView(bool on) {
  const HWND focus = GetFocus();  // Windows takes the focus from a control it switches off
  EnableWindow(Memo1, on);
  EnableWindow(Notebook1, on);
  memo_->EnabledChanged();
  PassFocusOn(focus);
}

// A control switched off while it has the focus passes it on, as Windows dialogs do: to the
// next control in tab order that is on. Otherwise no control would take keys or Tab.
void TfmWinFendrel::PassFocusOn(HWND focus) {
  auto usable = [](HWND control) {
    for (HWND w = control; w;
         w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
      if (!IsWindowEnabled(w) || !IsWindowVisible(w)) return false;
    return true;
  };
  if (!focus || GetAncestor(focus, GA_ROOT) != hwnd_ || (usable(focus) && GetFocus() == focus))
    return;
  const std::vector<const TControlRow*> order = TabOrder();
  std::size_t at = 0;
  while (at < order.size() && controls_.at(order[at]->name) != focus) ++at;
  for (std::size_t step = 1; step <= order.size(); ++step) {
    HWND next = controls_.at(order[(at + step) % order.size()]->name);
    if (usable(next)) {
      SetFocus(next);
      return;
    }
  }
}

void TfmWinFendrel::SwitchCommands(bool on) {
  const HWND focus = GetFocus();
  EnableWindow(btnList, on);
  EnableWindow(btnSave, on);
  PassFocusOn(focus);
}

// The system's common dialogs, explorer style, with the options a stock dialog has: resizable,
// no check that the file or its folder exists, no default extension. Only the save dialog asks
// before replacing a file.
std::unique_ptr<TListingWait> TfmWinFendrel::RemoteWait(const TTransfer& transfer,
                                                        const std::string& shown) {
  return std::make_unique<TRemoteProgress>(hwnd_, transfer, Wide(shown));
}

std::optional<std::string> TfmWinFendrel::RunFileDialog(const TFileDialog& dialog) {
  const std::wstring title = Wide(dialog.Title());
  const std::wstring filter = FilterOf(dialog);
  const std::wstring folder = Wide(dialog.InitialFolder());
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring initial = Wide(dialog.FileName());
  std::copy_n(initial.begin(), std::min(initial.size(), name.size() - 1), name.begin());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  const bool open = dialog.Kind() == TFileDialog::TKind::kOpen;
  if (!open) ofn.Flags |= OFN_OVERWRITEPROMPT;  // the replace question: see Decisions in README.md
  const BOOL chosen = open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
  if (!chosen) return std::nullopt;
  return Narrow(name.data());
}

}  // namespace fendrel
