#include "win32/memo.h"

#include "win32/gdi_text_layout.h"
#include "win32/memo_accessible.h"
#include "win32/memo_automation.h"
#include "win32/memo_messages.h"
#include "win32/object_window_proc.h"
#include "win32/wide_text.h"

namespace fendrel {

void TMemo::Register(HINSTANCE instance) {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.style = CS_DBLCLKS;
  c.lpfnWndProc = ObjectWindowProc<TMemo>;
  c.hInstance = instance;
  c.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  c.lpszClassName = kClassName;
  RegisterClassExW(&c);
}

TMemo::TMemo(HWND parent, int id, HFONT font)
    : font_(font),
      measuring_(CreateCompatibleDC(nullptr)),
      fallback_(std::make_unique<TFontFallback>(font)),
      editor_(*this) {
  SelectObject(measuring_, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(measuring_, &metrics);
  lineHeight_ = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  averageCharWidth_ = std::max<int>(1, metrics.tmAveCharWidth);
  hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandleW(nullptr), this);
  // Until the window is sized the bars stay hidden; the first size sets them.
  ShowScrollBar(hwnd_, SB_BOTH, FALSE);
  EnabledChanged();
}

TMemo::~TMemo() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  DeleteDC(measuring_);
}

bool TMemo::Enabled() const {
  for (HWND w = hwnd_; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (!IsWindowEnabled(w)) return false;
  return true;
}

void TMemo::EnabledChanged() {
  editor_.SetEnabled(Enabled());
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// ---- What the model asks of Windows -----------------------------------------------------

std::unique_ptr<TTextLayout> TMemo::Layout(std::u16string_view text) const {
  return std::make_unique<TGdiTextLayout>(text, measuring_, fallback_.get());
}

double TMemo::Advance(char32_t c) const {
  wchar_t units[2];
  int count = 1;
  if (c >= 0x10000) {
    units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<wchar_t>(c);
  }
  SIZE size{};
  GetTextExtentPoint32W(measuring_, units, count, &size);
  return size.cx;
}

void TMemo::Repaint() {
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateCaret();
}

// Setting a scroll bar redraws it, which is slow under Wine's theme: the model asks once after
// a run of changes, and a bar that would not change is left alone. Showing or hiding a bar
// resizes the view, which sets the bars again from within; that is done once the outer setting
// is over.
void TMemo::SetScrollBars(const TScrollBar& vertical, const TScrollBar& horizontal) {
  wantedVertical_ = vertical;
  wantedHorizontal_ = horizontal;
  if (applyingScrollBars_) {
    scrollBarsAgain_ = true;
    return;
  }
  applyingScrollBars_ = true;
  for (int round = 0; round < 4; ++round) {
    scrollBarsAgain_ = false;
    ApplyScrollBar(SB_VERT, wantedVertical_, appliedVertical_);
    ApplyScrollBar(SB_HORZ, wantedHorizontal_, appliedHorizontal_);
    if (!scrollBarsAgain_) break;
  }
  applyingScrollBars_ = false;
}

void TMemo::ApplyScrollBar(int bar, const TScrollBar& wanted, TScrollBar& applied) {
  if (wanted == applied) return;
  applied = wanted;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // Windows counts the page into the range: a bar is shown only while there is more than a page.
  info.nMax = wanted.maximum + wanted.page - 1;
  info.nPage = static_cast<UINT>(wanted.page);
  info.nPos = wanted.value;
  SetScrollInfo(hwnd_, bar, &info, TRUE);
}

void TMemo::PostDeferred() {
  if (deferredPosted_) return;
  deferredPosted_ = PostMessageW(hwnd_, kMemoRunDeferred, 0, 0) != 0;
}

std::u16string TMemo::ClipboardText() const {
  std::u16string text;
  if (!OpenClipboard(hwnd_)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
      text = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void TMemo::SetClipboardText(const TTextSpan& text) {
  // The clipboard's text has CR LF line ends; it is written straight into the memory the
  // clipboard takes over, the only copy of the text made.
  const std::size_t units = text.Utf16Length(u"\r\n");
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(char16_t));
  if (!data) return;
  auto* out = static_cast<char16_t*>(GlobalLock(data));
  if (!out) {
    GlobalFree(data);
    return;
  }
  *text.WriteUtf16(out, u"\r\n") = 0;
  GlobalUnlock(data);
  if (!OpenClipboard(hwnd_)) {
    GlobalFree(data);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, data)) GlobalFree(data);
  CloseClipboard();
}

void TMemo::StartTimer(TEditorTimer timer, int milliseconds) {
  SetTimer(hwnd_, static_cast<UINT_PTR>(timer) + 1, static_cast<UINT>(milliseconds), nullptr);
}

void TMemo::StopTimer(TEditorTimer timer) {
  KillTimer(hwnd_, static_cast<UINT_PTR>(timer) + 1);
}

// UI Automation is told of changes only while somebody listens: the notices cost the text.
bool TMemo::WantsChangeNotices() const {
  return automation_ && automation_->Listening();
}

void TMemo::TextChanged(int, std::u16string_view, std::u16string_view) {
  if (automation_) automation_->TextChanged();
}

void TMemo::CaretMoved() {
  if (automation_) automation_->SelectionChanged();
}

}  // namespace fendrel
