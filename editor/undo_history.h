// The steps that undo and redo walk through. Characters typed one after another join into one
// step, as in every text editor.
#pragma once

#include <string>
#include <vector>

#include "editor/position.h"

namespace fendrel {

// One edit: at start, removed was replaced by inserted ("\n" for each line break).
struct TEdit {
  TPosition start;
  std::u16string removed;
  std::u16string inserted;
};

class TUndoHistory {
 public:
  // A new step, which ends what could be redone. Typed text joins the step before when it
  // goes on where that one ended, on the same line.
  void Record(TEdit edit, bool typed);
  // The next typed text starts a step of its own.
  void EndTyping() { typingOpen_ = false; }
  void Clear();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The step to reverse, or to repeat; it moves to the other side. Null when there is none.
  // The edit stays valid until the history changes again.
  const TEdit* Undo();
  const TEdit* Redo();

 private:
  std::vector<TEdit> undo_;
  std::vector<TEdit> redo_;
  bool typingOpen_ = false;
};

}  // namespace fendrel
