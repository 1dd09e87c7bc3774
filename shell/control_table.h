// The main window's controls as designed at 120 pixels per inch: kind, parent, place and size,
// alignment, caption, whether each is on at start, and the tab order. Both windows are built
// from this one table and scale it to the screen.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace fendrel {

inline constexpr int kDesignPixelsPerInch = 120;
// The text view's name for screen readers, which say what it holds.
inline constexpr const char* kMemoAccessibleName = "Listing";
// Where the window opens on the screen.
inline constexpr int kWindowLeft = 548;
// What screen readers are told of "...", which takes no focus: its command's shortcut.
inline constexpr const char* kFileButtonDescription = "Open a ZIP file (Ctrl+O)";
inline constexpr int kWindowTop = 32;

enum class TControlKind {
  kWindow,
  kPanel,
  kLabel,
  kEdit,
  kSpeedButton,  // never takes focus
  kButton,
  kNotebook,
  kPage,
  kMemo,
};

enum class TAlign { kNone, kTop, kClient };

struct TControlRow {
  const char* name;
  TControlKind kind;
  const char* parent;  // empty for the window
  int left;            // for the window: its client area's width and height
  int top;
  int width;
  int height;
  TAlign align;
  const char* caption;
  bool enabledAtStart;
  int tabOrder;  // among the controls of its parent; -1 for none
};

std::span<const TControlRow> ControlTable();
const TControlRow& Control(std::string_view name);
// The controls that take focus by Tab, in the order Tab visits them.
std::vector<const TControlRow*> TabOrder();
// A length of the design at the screen's pixels per inch.
int Scaled(int designPixels, int pixelsPerInch);

}  // namespace fendrel
