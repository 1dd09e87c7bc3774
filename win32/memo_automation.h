// The view as UI Automation sees it, the way Narrator and NVDA read a text field: an element of
// control type Edit with the Text pattern (ranges that move by character, word, line, paragraph
// and the whole text, over the view's model, reading its lines only when asked) and the Value
// pattern (the caret's line), and the text-changed and selection-changed events raised from the
// model's change notices.
#pragma once

#include <functional>

#include "win32/uia_text_interfaces.h"

namespace fendrel {

class TMemo;
class TMemoElement;

class TMemoAutomation {
 public:
  explicit TMemoAutomation(TMemo& view);
  ~TMemoAutomation();
  TMemoAutomation(const TMemoAutomation&) = delete;
  TMemoAutomation& operator=(const TMemoAutomation&) = delete;

  // The answer to WM_GETOBJECT for UiaRootObjectId; 0 where the system has no UI Automation.
  LRESULT Answer(WPARAM wParam, LPARAM lParam);
  // The element, COM-counted: the caller releases it.
  IRawElementProviderSimple* Element();

  // Whether anybody is told of changes: a client listening, or a witness.
  bool Listening() const;
  void TextChanged();
  void SelectionChanged();
  // Sees each event instead of UI Automation (for tests).
  void SetWitness(std::function<void(int eventId)> witness) { witness_ = std::move(witness); }

 private:
  void Raise(int eventId);

  TMemoElement* element_ = nullptr;  // COM-counted; outlives the view while clients hold it
  std::function<void(int)> witness_;
};

}  // namespace fendrel
