// A place in the text: a line, and a column counted in UTF-16 code units, as Qt, Win32 and
// screen readers count them.
#pragma once

#include <compare>

namespace fendrel {

struct TPosition {
  int line = 0;
  int column = 0;
  friend bool operator==(const TPosition&, const TPosition&) = default;
  friend auto operator<=>(const TPosition&, const TPosition&) = default;
};

}  // namespace fendrel
