// A range of the view's text read out where it is wanted: the clipboard's buffer is filled
// straight from the lines, with no copy of the whole text made on the way (a million lines are
// a hundred megabytes), and the primary selection is read only when a program asks for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/document.h"
#include "editor/position.h"

namespace fendrel {

class TTextSpan {
 public:
  // The text from from to to of document, which must outlive the span; places that no longer
  // exist when it is read are taken as the nearest that do.
  TTextSpan(const TDocument& document, TPosition from, TPosition to)
      : document_(&document), from_(from), to_(to) {}

  // The length in UTF-8 bytes and in UTF-16 code units, lineBreak between lines.
  std::size_t Utf8Length(std::string_view lineBreak) const;
  std::size_t Utf16Length(std::u16string_view lineBreak) const;
  // Writes the text into out, which has room for the length; returns the end of what it wrote.
  char* WriteUtf8(char* out, std::string_view lineBreak) const;
  char16_t* WriteUtf16(char16_t* out, std::u16string_view lineBreak) const;
  std::u16string Utf16() const;  // with "\n" line breaks

 private:
  // Calls each with every line's part of the span, UTF-8, in order.
  template <typename Each>
  void ForEachPart(Each each) const;

  const TDocument* document_;
  TPosition from_;
  TPosition to_;
};

}  // namespace fendrel
