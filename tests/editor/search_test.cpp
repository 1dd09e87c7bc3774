// Finding text in the view's lines: forward and backward from a place, wrapping, case, the
// end of a line, long lines, characters beyond the BMP, and an empty document.
#include "editor/search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/document.h"
#include "editor/editor.h"
#include "tests/support/document_of.h"
#include "tests/support/fake_editor_host.h"

namespace fendrel {
namespace {

// Each row builds its own document and makes a single FindText call, so no row depends on another.
// Both ends of the match are compared, because a right start with a wrong length would otherwise
// pass.
TEST(SearchTest, MatchesFromAPlaceForwardAndBackward) {
  // The needle lies at columns 10000 to 10006 with text on both sides; its row searches in
  // capitals, so case folding is tried deep in a line as well.
  const std::string longLine = std::string(10000, 'x') + "needle" + std::string(5000, 'y');
  struct Case {
    const char* what;
    std::string text;
    std::u16string needle;
    // Before any wrapping, a forward match may start at this very place, and a backward one must
    // end at or before it: in "cat cat cat", backward from column 7 gives 4 to 7.
    TPosition from;
    // Set by position in the rows: match case, backward, whole word. Empty braces leave all three
    // off.
    TSearchOptions options;
    // The end is the column after the last unit matched, so an emoji and "b" from column 1 end at
    // 4; nullopt means no match.
    std::optional<TSearchMatch> expected;
  };
  const Case cases[] = {
      {"the next one", "a cat\nthe cat\n", u"cat", {0, 3}, {}, TSearchMatch{{1, 4}, {1, 7}}},
      {"one starting at the place", "a cat", u"cat", {0, 2}, {}, TSearchMatch{{0, 2}, {0, 5}}},
      {"wrapping at the end", "cat\ndog", u"cat", {1, 1}, {}, TSearchMatch{{0, 0}, {0, 3}}},
      {"the previous one",
       "cat cat cat",
       u"cat",
       {0, 7},
       {false, true},
       TSearchMatch{{0, 4}, {0, 7}}},
      {"wrapping at the start",
       "cat\ndog cat",
       u"cat",
       {0, 0},
       {false, true},
       TSearchMatch{{1, 4}, {1, 7}}},
      {"case ignored", "A Ça Δ", u"ça", {0, 0}, {}, TSearchMatch{{0, 2}, {0, 4}}},
      {"Greek and Cyrillic folded",
       "ΔΟΜ Жук",
       u"δομ жук",
       {0, 0},
       {},
       TSearchMatch{{0, 0}, {0, 7}}},
      {"case matched", "Cat cat", u"cat", {0, 0}, {true, false}, TSearchMatch{{0, 4}, {0, 7}}},
      {"case matched, none", "CAT", u"cat", {0, 0}, {true, false}, std::nullopt},
      {"at the very end of a line", "ab\ncd", u"b", {0, 0}, {}, TSearchMatch{{0, 1}, {0, 2}}},
      {"never over a line end", "ab\ncd", u"b\nc", {0, 0}, {}, std::nullopt},
      {"a whole word, not inside one",
       "Line 13\nline 1.txt",
       u"line 1",
       {0, 0},
       {false, false, true},
       TSearchMatch{{1, 0}, {1, 6}}},
      {"a whole word backward",
       "cat1 cat cats",
       u"cat",
       {0, 13},
       {false, true, true},
       TSearchMatch{{0, 5}, {0, 8}}},
      {"no whole word", "cats scat", u"cat", {0, 0}, {false, false, true}, std::nullopt},
      {"in a long line", longLine, u"NEEDLE", {0, 0}, {}, TSearchMatch{{0, 10000}, {0, 10006}}},
      {"columns in UTF-16 units",
       "\xF0\x9F\x98\x80 smile",
       u"smile",
       {0, 0},
       {},
       TSearchMatch{{0, 3}, {0, 8}}},
      {"a character beyond the BMP",
       "a\xF0\x9F\x98\x80"
       "b",
       u"\U0001F600b",
       {0, 0},
       {},
       TSearchMatch{{0, 1}, {0, 4}}},
      {"an empty document", "", u"x", {0, 0}, {}, std::nullopt},
      {"an empty needle", "abc", u"", {0, 0}, {}, std::nullopt},
      {"the only match is the one at the place",
       "xcatx",
       u"cat",
       {0, 4},
       {},
       TSearchMatch{{0, 1}, {0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TDocument document = test::DocumentOf(c.text);
    const std::optional<TSearchMatch> found = FindText(document, c.needle, c.from, c.options);
    // Ends the test if only one side holds a match, so checking found alone is enough before
    // expected is read.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_EQ(found->start, c.expected->start);
      EXPECT_EQ(found->end, c.expected->end);
    }
  }
}

// In the view: the match is selected, the next search starts after it, and typing replaces it.
TEST(SearchTest, TheViewSelectsEachMatchInTurn) {
  test::TEditorFixture f;
  f.editor.SetText("one two\nthree two\nfour");
  const TSearchOptions forward{};
  ASSERT_TRUE(f.editor.Find(u"two", forward));
  EXPECT_EQ(f.editor.SelectedText(), u"two");
  // The caret sits at the match's end, 4 + 3 = 7, so the next forward search cannot meet the same
  // match again.
  EXPECT_EQ(f.editor.Caret(), (TPosition{0, 7}));
  ASSERT_TRUE(f.editor.Find(u"TWO", forward));
  EXPECT_EQ(f.editor.Caret(), (TPosition{1, 9}));
  ASSERT_TRUE(f.editor.Find(u"two", forward));  // round again
  EXPECT_EQ(f.editor.Caret(), (TPosition{0, 7}));
  ASSERT_TRUE(f.editor.Find(u"two", {false, true}));  // the previous one: the line before
  EXPECT_EQ(f.editor.Anchor(), (TPosition{1, 6}));
  EXPECT_FALSE(f.editor.Find(u"five", forward));
  EXPECT_EQ(f.editor.SelectedText(), u"two");  // a failed search leaves the selection
  f.editor.Type(u"2");
  EXPECT_EQ(f.editor.Text(), "one two\nthree 2\nfour");
}

}  // namespace
}  // namespace fendrel
