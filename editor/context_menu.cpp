/*
 * Describes the view's menu as a fixed table of items and maps each command to a test of whether
 * it is on and to a call on the editor. The command value links the three, so a new command needs
 * a table entry and a case in both switches. No state is kept here: the editor answers for itself,
 * and the caller says whether the clipboard has text.
 */
#include "editor/context_menu.h"

#include "editor/editor.h"

namespace fendrel {

// The standard edit box's menu, with Redo, which the view has beside Undo.
std::span<const TMenuItem> ContextMenuItems() {
  // Static, so the span returned stays valid after the call.
  static constexpr TMenuItem kItems[] = {
      {TMenuCommand::kUndo, "&Undo", false},
      {TMenuCommand::kRedo, "&Redo", false},
      {TMenuCommand::kCut, "Cu&t", true},
      {TMenuCommand::kCopy, "&Copy", false},
      {TMenuCommand::kPaste, "&Paste", false},
      {TMenuCommand::kDelete, "&Delete", false},
      {TMenuCommand::kSelectAll, "Select &All", true},
  };
  return kItems;
}

bool IsMenuCommandOn(const TEditor& editor, TMenuCommand command, bool clipboardHasText) {
  switch (command) {
    case TMenuCommand::kUndo:
      return editor.CanUndo();
    case TMenuCommand::kRedo:
      return editor.CanRedo();
    case TMenuCommand::kCut:
    case TMenuCommand::kCopy:
    case TMenuCommand::kDelete:
      return editor.HasSelection();
    case TMenuCommand::kPaste:
      return clipboardHasText;
    case TMenuCommand::kSelectAll:
      return true;
  }
  return false;
}

void RunMenuCommand(TEditor& editor, TMenuCommand command) {
  switch (command) {
    case TMenuCommand::kUndo:
      editor.Undo();
      break;
    case TMenuCommand::kRedo:
      editor.Redo();
      break;
    case TMenuCommand::kCut:
      editor.Cut();
      break;
    case TMenuCommand::kCopy:
      editor.Copy();
      break;
    case TMenuCommand::kPaste:
      editor.Paste();
      break;
    case TMenuCommand::kDelete:
      // With nothing selected this removes nothing, whereas TEditor::Delete would take the
      // neighbouring character.
      editor.ReplaceSelection({});
      break;
    case TMenuCommand::kSelectAll:
      editor.SelectAll();
      break;
  }
}

}  // namespace fendrel
