/*
 * Keeps edits on two stacks, one to undo and one to redo. Undo and redo move the newest step
 * across and return it; the text itself is not changed here. A flag tells whether typing may still
 * join the last step.
 */
#include "editor/undo_history.h"

#include "editor/document.h"

namespace fendrel {

void TUndoHistory::Record(TEdit edit, bool typed) {
  redo_.clear();
  TEdit* last = undo_.empty() ? nullptr : &undo_.back();
  const bool joins = typed && typingOpen_ && last && last->removed.empty() &&
                     edit.removed.empty() && edit.inserted.find(u'\n') == std::u16string::npos &&
                     EndOf(last->start, last->inserted) == edit.start;
  if (joins)
    last->inserted += edit.inserted;
  else
    undo_.push_back(std::move(edit));
  typingOpen_ = typed;
}

void TUndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
  typingOpen_ = false;
}

namespace {

const TEdit* Move(std::vector<TEdit>& from, std::vector<TEdit>& to) {
  if (from.empty()) return nullptr;
  to.push_back(std::move(from.back()));
  from.pop_back();
  return &to.back();
}

}  // namespace

const TEdit* TUndoHistory::Undo() {
  // Text typed after an undo must not join the step now on top.
  typingOpen_ = false;
  return Move(undo_, redo_);
}

const TEdit* TUndoHistory::Redo() {
  typingOpen_ = false;
  return Move(redo_, undo_);
}

}  // namespace fendrel
