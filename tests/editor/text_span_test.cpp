// A span of the view's text written out for the clipboard: the length said first is the length
// written, in both encodings and with either line break, whatever the span holds.
#include "editor/text_span.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/document_of.h"
#include "text/utf.h"

namespace fendrel {
namespace {

TEST(TextSpan, WritesWhatItMeasuresInBothEncodings) {
  // "é" is one unit, "𝄞" two (a surrogate pair); columns count UTF-16 units.
  const TDocument document = test::DocumentOf("ab\xC3\xA9\n\xF0\x9D\x84\x9Ex\n\nlast");
  struct Case {
    const char* name;
    TPosition from;
    TPosition to;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {"within a line", {0, 1}, {0, 3}, u"b\u00e9"},
      {"across lines", {0, 2}, {1, 2}, u"\u00e9\n\U0001D11E"},
      {"an empty line between", {1, 2}, {3, 2}, u"x\n\nla"},
      {"the whole text", {0, 0}, {3, 4}, u"ab\u00e9\n\U0001D11Ex\n\nlast"},
      {"backwards", {3, 2}, {1, 2}, u"x\n\nla"},
      {"places gone since", {1, 0}, {9, 9}, u"\U0001D11Ex\n\nlast"},
      {"nothing", {2, 0}, {2, 0}, u""},
  };
  for (const Case& c : cases) {
    const TTextSpan span(document, c.from, c.to);
    EXPECT_EQ(span.Utf16(), c.text) << c.name;
    for (const std::u16string_view lineBreak :
         {std::u16string_view(u"\n"), std::u16string_view(u"\r\n")}) {
      std::u16string units(span.Utf16Length(lineBreak) + 1, u'#');
      const char16_t* end = span.WriteUtf16(units.data(), lineBreak);
      EXPECT_EQ(end, units.data() + units.size() - 1) << c.name;
      EXPECT_EQ(units.back(), u'#') << c.name;  // nothing past the length
    }
    std::string bytes(span.Utf8Length("\r\n"), '#');
    EXPECT_EQ(span.WriteUtf8(bytes.data(), "\r\n"), bytes.data() + bytes.size()) << c.name;
    std::u16string crlf;
    for (const char16_t unit : c.text)
      crlf += unit == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, unit);
    EXPECT_EQ(Utf8ToUtf16(bytes), crlf) << c.name;
  }
}

// Runs of eight ASCII bytes go whole; a character beyond ASCII inside or after one does not.
TEST(TextSpan, LongLinesOfAsciiAndBeyond) {
  const std::string line =
      "0123456789abcdef\xC3\xA9"
      "0123456789\xF0\x9D\x84\x9E"
      "01234567";
  const TDocument document = test::DocumentOf(line + "\n" + line);
  const TTextSpan span(document, {0, 3}, {1, 30});
  const std::u16string whole = Utf8ToUtf16(line);
  EXPECT_EQ(span.Utf16(), whole.substr(3) + u"\n" + whole.substr(0, 30));
  std::string bytes(span.Utf8Length("\n"), '#');
  span.WriteUtf8(bytes.data(), "\n");
  EXPECT_EQ(Utf8ToUtf16(bytes), span.Utf16());
}

}  // namespace
}  // namespace fendrel
