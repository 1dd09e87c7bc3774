// The view as screen readers see it through Microsoft Active Accessibility: the window's
// standard object, with the text role and the caret's line as its value. The system caret does
// the rest: magnifiers and readers follow it.
#pragma once

#include <windows.h>

namespace fendrel {

class TMemo;
class TTextAccessible;

class TMemoAccessible {
 public:
  explicit TMemoAccessible(TMemo& view);
  ~TMemoAccessible();
  TMemoAccessible(const TMemoAccessible&) = delete;
  TMemoAccessible& operator=(const TMemoAccessible&) = delete;

  // The answer to WM_GETOBJECT for the client area.
  LRESULT Answer(WPARAM wParam);
  // Tells listeners that the value (the caret's line) may have changed.
  void ValueChanged();

 private:
  TMemo& view_;
  TTextAccessible* object_ = nullptr;  // COM-counted; outlives the view while clients hold it
};

}  // namespace fendrel
