/*
 * Checks line splitting, detection and rewriting against one table, so that ForEachLine,
 * HoldsLineEnd and UseLineFeeds agree on what ends a line. A second test moves a single line end
 * through a longer text to try HoldsLineEnd at each position.
 */
#include "text/line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fendrel {
namespace {

TEST(LineBreaksTest, EveryKindOfLineEndEndsOneLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty text is one empty line", "", {""}},
      {"no line end", "abc", {"abc"}},
      {"LF", "a\nb", {"a", "b"}},
      {"CR LF is one end", "a\r\nb", {"a", "b"}},
      {"lone CR", "a\rb", {"a", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF is two ends", "a\r\r\nb", {"a", "", "b"}},
      {"a final end gives a last empty line", "a\r\n", {"a", ""}},
      {"a line end alone", "\r", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    ForEachLine(std::string_view(c.text), [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, c.lines);
    // Each end adds one line to the first, so more than one line means the text holds an end.
    EXPECT_EQ(HoldsLineEnd(c.text), c.lines.size() > 1);

    std::string joined;
    // The expected rewrite is the lines with one "\n" between them: "a\r\r\nb" becomes "a\n\nb".
    for (std::size_t i = 0; i < c.lines.size(); ++i) joined += (i ? "\n" : "") + c.lines[i];
    std::string inPlace = c.text;
    UseLineFeeds(inPlace);
    EXPECT_EQ(inPlace, joined);
    // The same rule over UTF-16 text.
    std::u16string wide(c.text.begin(), c.text.end());
    UseLineFeeds(wide);
    EXPECT_EQ(wide, std::u16string(joined.begin(), joined.end()));
  }
}

TEST(LineBreaksTest, ALineEndIsFoundAtEveryPlaceOfALongText) {
  // Near-misses around CR and LF, and bytes with the high bit set, must not be taken for one.
  const std::string plain = "\t\x0b\x0c\x0e\x8a\x8d\xff abcdefghijklmnopq";
  // 0x8A and 0x8D are LF and CR with the high bit set.
  EXPECT_FALSE(HoldsLineEnd(plain));
  for (const char end : {'\n', '\r'}) {
    for (std::size_t at = 0; at < plain.size(); ++at) {
      // A fresh copy each time, so the text holds exactly one end.
      std::string text = plain;
      text[at] = end;
      EXPECT_TRUE(HoldsLineEnd(text)) << "at " << at;
    }
  }
}

}  // namespace
}  // namespace fendrel
