// UTF-8, the program's own text, as the UTF-16 that Windows takes, and back.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32_names.h"
#include "text/utf.h"

namespace fendrel {

inline std::wstring Wide(std::string_view utf8) {
  return os::WideName(utf8);
}

inline std::wstring Wide(std::u16string_view units) {
  return std::wstring(units.begin(), units.end());
}

inline std::string Narrow(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

inline std::u16string Units(std::wstring_view wide) {
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace fendrel
