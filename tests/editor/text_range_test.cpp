#include "editor/text_range.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fake_editor_host.h"

namespace fendrel {
namespace {

// "one two  three" (0-14), an empty line (15), "four,five" and an emoji and "x" (16-28), "last"
// (29-33): the offsets count one unit per line break and two for the emoji.
class TextRangeTest : public ::testing::Test, protected test::TEditorFixture {
 protected:
  void SetUp() override { editor.SetText("one two  three\n\nfour,five\xF0\x9F\x98\x80x\nlast"); }

  std::vector<int> Forward(TTextUnit unit) const {
    std::vector<int> starts{0};
    for (int at = 0; at < editor.CharacterCount();)
      starts.push_back(at = NextUnitStart(editor, at, unit));
    return starts;
  }
  std::vector<int> Backward(TTextUnit unit) const {
    std::vector<int> starts{editor.CharacterCount()};
    for (int at = editor.CharacterCount(); at > 0;)
      starts.push_back(at = PreviousUnitStart(editor, at, unit));
    return starts;
  }
};

TEST_F(TextRangeTest, UnitsStartWhereTheViewsRulesSay) {
  ASSERT_EQ(editor.CharacterCount(), 33);
  struct Row {
    TTextUnit unit;
    std::vector<int> forward;
    std::vector<int> backward;
  };
  const Row rows[] = {
      {TTextUnit::kWord, {0, 4, 9, 15, 16, 20, 21, 29, 33}, {33, 29, 21, 20, 16, 15, 9, 4, 0}},
      {TTextUnit::kLine, {0, 15, 16, 29, 33}, {33, 29, 16, 15, 0}},
      {TTextUnit::kParagraph, {0, 15, 16, 29, 33}, {33, 29, 16, 15, 0}},
      {TTextUnit::kDocument, {0, 33}, {33, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.unit));
    EXPECT_EQ(Forward(row.unit), row.forward);
    EXPECT_EQ(Backward(row.unit), row.backward);
  }
  // Characters: one step each, the emoji's pair and each line break one character.
  const std::vector<int> characters = Forward(TTextUnit::kCharacter);
  EXPECT_EQ(characters.size(), 33u);  // 34 offsets, less the one inside the pair
  EXPECT_EQ(NextUnitStart(editor, 25, TTextUnit::kCharacter), 27);
  EXPECT_EQ(PreviousUnitStart(editor, 27, TTextUnit::kCharacter), 25);
  EXPECT_EQ(NextUnitStart(editor, 14, TTextUnit::kCharacter), 15);
}

TEST_F(TextRangeTest, ExpandingTakesTheWholeUnit) {
  struct Row {
    int at;
    TTextUnit unit;
    TTextRange expanded;
  };
  const Row rows[] = {
      {6, TTextUnit::kWord, {4, 9}},         {7, TTextUnit::kWord, {4, 9}},
      {14, TTextUnit::kWord, {9, 15}},       {15, TTextUnit::kWord, {15, 16}},
      {26, TTextUnit::kCharacter, {25, 27}}, {6, TTextUnit::kLine, {0, 15}},
      {33, TTextUnit::kLine, {29, 33}},      {20, TTextUnit::kDocument, {0, 33}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at);
    TTextRange range{row.at, row.at};
    ExpandToUnit(editor, range, row.unit);
    EXPECT_EQ(range, row.expanded);
  }
}

TEST_F(TextRangeTest, MovingKeepsAnEmptyRangeEmptyAndAWholeUnitWhole) {
  TTextRange word{5, 8};
  EXPECT_EQ(MoveRange(editor, word, TTextUnit::kWord, 2), 2);
  EXPECT_EQ(word, (TTextRange{15, 16}));
  EXPECT_EQ(MoveRange(editor, word, TTextUnit::kWord, 10), 4);  // the last word is the last
  EXPECT_EQ(word, (TTextRange{29, 33}));
  EXPECT_EQ(MoveRange(editor, word, TTextUnit::kLine, -10), -3);
  EXPECT_EQ(word, (TTextRange{0, 15}));

  TTextRange caret{6, 6};
  EXPECT_EQ(MoveRange(editor, caret, TTextUnit::kWord, -1), -1);  // to the start of its word
  EXPECT_EQ(caret, (TTextRange{4, 4}));
  EXPECT_EQ(MoveRange(editor, caret, TTextUnit::kDocument, 5), 1);
  EXPECT_EQ(caret, (TTextRange{33, 33}));

  TTextRange range{4, 9};
  EXPECT_EQ(MoveEndpoint(editor, range, TEndpoint::kStart, TTextUnit::kWord, 2), 2);
  EXPECT_EQ(range, (TTextRange{15, 15}));  // the end followed the start past it
  range = {16, 33};
  EXPECT_EQ(MoveEndpoint(editor, range, TEndpoint::kEnd, TTextUnit::kLine, -1), -1);
  EXPECT_EQ(range, (TTextRange{16, 29}));
  EXPECT_EQ(MoveEndpoint(editor, range, TEndpoint::kEnd, TTextUnit::kCharacter, -30),
            -28);  // the pair is one
  EXPECT_EQ(range, (TTextRange{0, 0}));
}

}  // namespace
}  // namespace fendrel
