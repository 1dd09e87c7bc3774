// The text view's context menu, one table for every window: its items in order, when each is
// on, and what each does. A window draws the items with its toolkit and runs the one chosen.
#pragma once

#include <span>

namespace fendrel {

class TEditor;

enum class TMenuCommand { kUndo, kRedo, kCut, kCopy, kPaste, kDelete, kSelectAll };

struct TMenuItem {
  TMenuCommand command;
  const char* caption;   // "&" marks the access key
  bool separatorBefore;  // a line between this item and the one before
};

std::span<const TMenuItem> ContextMenuItems();

// Whether the item is on; Paste needs text on the clipboard, which only the window can tell.
bool IsMenuCommandOn(const TEditor& editor, TMenuCommand command, bool clipboardHasText);
void RunMenuCommand(TEditor& editor, TMenuCommand command);

}  // namespace fendrel
