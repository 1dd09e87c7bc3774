// The text view's context menu, one table for every window: its items in order, when each is
// on, and what each does. A window draws the items with its toolkit and runs the one chosen.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace fendrel {

class TEditor;

enum class TMenuCommand { kUndo, kRedo, kCut, kCopy, kPaste, kDelete, kSelectAll };

struct TMenuItem {
  TMenuCommand command;
  const char* caption;   // "&" marks the access key
  bool separatorBefore;  // a line between this item and the one before
};

std::span<const TMenuItem> ContextMenuItems();

// A choice the window adds to the view's menu, as a submenu after a separator, with one of its
// items marked; nothing when it has no items.
struct TMenuChoices {
  std::string title;  // "&" marks the access key
  std::vector<std::string> captions;
  int chosen = -1;
  std::function<void(int)> choose;  // the index of the item chosen
};

// Whether the item is on; Paste needs text on the clipboard, which only the window can tell.
bool IsMenuCommandOn(const TEditor& editor, TMenuCommand command, bool clipboardHasText);
void RunMenuCommand(TEditor& editor, TMenuCommand command);

}  // namespace fendrel
