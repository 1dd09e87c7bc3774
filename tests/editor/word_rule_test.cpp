/*
 * Checks the word rule on single lines, without an editor. Each row gives one line and column to
 * three functions: the next stop, the previous stop and the word around the column. Columns count
 * UTF-16 units, so a surrogate pair takes two.
 */
#include "editor/word_rule.h"

#include <gtest/gtest.h>

namespace fendrel {
namespace {

TEST(WordRuleTest, StopsAndWords) {
  struct Case {
    const char* name;
    std::u16string line;
    int column;
    // A stop passes the spaces after a run: from 0 in "alpha beta" it is 6, not 5.
    int next;
    int previous;
    std::pair<int, int> word;
  };
  const Case cases[] = {
      {"into the next word", u"alpha beta", 0, 6, 0, {0, 5}},
      {"from a space", u"alpha  beta", 5, 7, 0, {5, 7}},
      {"back to the start of the word", u"alpha beta", 8, 10, 6, {6, 10}},
      {"at a word's start", u"alpha beta", 6, 10, 0, {6, 10}},
      {"punctuation is a run of its own", u"dir/file_name.txt", 4, 13, 3, {4, 13}},
      {"at the end of the line", u"one two", 7, 7, 4, {4, 7}},
      {"letters beyond ASCII make words", u"caf\u00E9 cr\u00E8me", 0, 5, 0, {0, 4}},
      {"a pair of surrogates is one letter", u"a\U0001F600b c", 1, 5, 0, {0, 4}},
      {"inside a pair of surrogates", u"a\U0001F600b c", 2, 5, 0, {0, 4}},
      {"a no-break space is a space", u"a\u00A0b", 0, 2, 0, {0, 1}},
      {"an empty line", u"", 0, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NextWordStop(c.line, c.column), c.next);
    EXPECT_EQ(PreviousWordStop(c.line, c.column), c.previous);
    EXPECT_EQ(WordAt(c.line, c.column), c.word);
  }
}

}  // namespace
}  // namespace fendrel
