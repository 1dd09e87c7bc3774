// UTF-8 names to the UTF-16 the Windows API takes; only code for Windows includes this.
#pragma once

#include <string>
#include <string_view>

#include "text/utf.h"

namespace fendrel::os {

inline std::wstring WideName(std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

}  // namespace fendrel::os
