// The text view on Win32, Memo1: a window class of our own over the text view's model, which
// holds the text and does everything to it. This class measures and draws with GDI, uses the
// system caret (magnifiers and screen readers follow it), and maps Windows' messages onto the
// model's commands. The stock EDIT and RICHEDIT controls take a listing one line at a time far
// too slowly, under Wine most of all.
#pragma once

#include <windows.h>

// <commdlg.h> names its find and replace dialogs FindText and ReplaceText: the model's own
// functions of those names would be renamed with them.
#undef FindText
#undef ReplaceText

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/context_menu.h"
#include "editor/editor.h"
#include "win32/font_fallback.h"

namespace fendrel {

class TMemoAccessible;
class TMemoAutomation;

class TMemo : private TEditorHost {
 public:
  static constexpr const wchar_t* kClassName = L"FendrelMemo";
  static void Register(HINSTANCE instance);

  TMemo(HWND parent, int id, HFONT font);
  ~TMemo() override;
  TMemo(const TMemo&) = delete;
  TMemo& operator=(const TMemo&) = delete;

  HWND Handle() const { return hwnd_; }
  TEditor& Editor() { return editor_; }
  const TEditor& Editor() const { return editor_; }
  // What the window adds to the context menu, asked for each time the menu opens.
  // The window's submenus, after the table's items and a separator.
  void SetMenuChoices(std::function<std::vector<TMenuChoices>()> choices) {
    menuChoices_ = std::move(choices);
  }
  // The context menu as it opens now (the caller destroys it), and what choosing the item with
  // that id does (0: nothing); TrackPopupMenu runs between them.
  HMENU MakeContextMenu();
  void RunContextMenuItem(UINT id);
  // The view or one of its containers was switched on or off.
  void EnabledChanged();
  // On only when it and every container around it are on.
  bool Enabled() const;
  // What UI Automation sees of the view, once a client has asked for it; null before.
  TMemoAutomation* Automation() const { return automation_.get(); }

 private:
  template <class Owner>
  friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // memo_display.cpp
  void Paint();
  void UpdateCaret();
  // memo_input.cpp
  bool KeyDown(WPARAM key);
  void Char(wchar_t c);
  void ImeResult();
  void Scroll(int bar, int code);
  void Wheel(int delta);
  void ContextMenu(LPARAM at);

  // TEditorHost (memo.cpp)
  std::unique_ptr<TTextLayout> Layout(std::u16string_view text) const override;
  double Advance(char32_t c) const override;
  int LineHeight() const override { return lineHeight_; }
  void Repaint() override;
  void SetScrollBars(const TScrollBar& vertical, const TScrollBar& horizontal) override;
  void PostDeferred() override;
  std::u16string ClipboardText() const override;
  void SetClipboardText(const TTextSpan& text) override;
  void StartTimer(TEditorTimer timer, int milliseconds) override;
  void StopTimer(TEditorTimer timer) override;
  int CaretBlinkTime() const override { return 0; }  // the system caret blinks by itself
  bool WantsChangeNotices() const override;
  void TextChanged(int offset, std::u16string_view removed, std::u16string_view inserted) override;
  void CaretMoved() override;

  void ApplyScrollBar(int bar, const TScrollBar& wanted, TScrollBar& applied);

  HWND hwnd_ = nullptr;
  HFONT font_;
  HDC measuring_;  // a memory DC with the font selected, for measuring without a window DC
  std::unique_ptr<TFontFallback> fallback_;  // for what font_ has no glyph for
  int lineHeight_ = 1;
  int averageCharWidth_ = 1;
  TEditor editor_;
  std::function<std::vector<TMenuChoices>()> menuChoices_;
  std::vector<TMenuChoices> menuShown_;  // the choices of the menu open now
  TScrollBar wantedVertical_, wantedHorizontal_;
  TScrollBar appliedVertical_{-1, 0, 0}, appliedHorizontal_{-1, 0, 0};
  bool applyingScrollBars_ = false;
  bool scrollBarsAgain_ = false;
  bool deferredPosted_ = false;
  bool hasCaret_ = false;
  wchar_t highSurrogate_ = 0;  // the first half of a character typed as two WM_CHARs
  int wheelDelta_ = 0;
  int toldLine_ = -1;  // what assistive technology was last told of
  std::uint64_t toldGeneration_ = 0;
  std::unique_ptr<TMemoAccessible> accessible_;
  std::unique_ptr<TMemoAutomation> automation_;
};

}  // namespace fendrel
