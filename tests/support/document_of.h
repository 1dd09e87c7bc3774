// The view's text for the model's tests, each byte one pixel wide.
#pragma once

#include <string_view>

#include "editor/document.h"

namespace fendrel::test {

inline TDocument DocumentOf(std::string_view utf8) {
  TDocument document([](std::string_view bytes) { return static_cast<int>(bytes.size()); });
  document.SetText(utf8);
  return document;
}

}  // namespace fendrel::test
