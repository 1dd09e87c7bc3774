// The text view's model driven as the front ends drive it, over a front end without a toolkit.
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "editor/context_menu.h"
#include "tests/support/fake_editor_host.h"
#include "text/utf.h"

namespace fendrel {
namespace {

using test::TEditorFixture;
using TMove = TEditor::TMove;

std::string Numbered(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

class EditorTest : public ::testing::Test, protected TEditorFixture {
 protected:
  std::string Text() const { return editor.Text(); }
  std::string Selected() const { return Utf16ToUtf8(editor.SelectedText()); }
  void Key(TMove unit, bool back = false, bool select = false) { editor.Move(unit, back, select); }
};

// The rule in the table: a break goes in first if the text is not empty and does not end with one,
// then the line with its own break. So "a" and "a\n" both become "a\nx\n" when "x" is added.
TEST_F(EditorTest, AddLineFollowsTheLineAppendRule) {
  struct Case {
    const char* name;
    std::string start;
    std::string added;
    std::string text;
  };
  const Case cases[] = {
      {"empty view", "", "x", "x\n"},
      {"text without a last break", "a", "x", "a\nx\n"},
      {"text with a last break", "a\n", "x", "a\nx\n"},
      {"empty line added", "a\n", "", "a\n\n"},
      {"break inside the line", "", "x\r\ny", "x\ny\n"},
      {"ill-formed bytes shown as U+FFFD", "", "a\xFF", "a\xEF\xBF\xBD\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.SetText(c.start);
    // An empty view has no column 1, so the caret is expected at column 0 there. In the other
    // cases it stands after "a" and must not move.
    editor.SetCaret({0, 1});
    editor.AddLine(c.added);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(editor.Caret(), (TPosition{0, c.start.empty() ? 0 : 1}));  // the caret stays
    EXPECT_FALSE(editor.CanUndo());
  }
}

// Delete takes two flags: the first removes backward, as Backspace does, the second takes a word
// instead of a character. Each step starts from the caret the step before left.
TEST_F(EditorTest, TypingAndDeleting) {
  editor.Type(u"ab");
  editor.ReplaceSelection(u"\n");
  editor.Type(u"cd");
  EXPECT_EQ(Text(), "ab\ncd");
  Key(TMove::kLineStart, true);
  editor.Delete(true, false);  // joins the lines
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(editor.Caret(), (TPosition{0, 2}));
  editor.Delete(false, false);
  EXPECT_EQ(Text(), "abd");
  Key(TMove::kCharacter, true, true);
  editor.Type(u"X");  // typing replaces the selection
  EXPECT_EQ(Text(), "aXd");
  Key(TMove::kLineStart, true);
  editor.Delete(true, false);  // nothing before the start
  Key(TMove::kLineEnd);
  editor.Delete(false, false);  // nothing after the end
  EXPECT_EQ(Text(), "aXd");
  // Three UTF-16 units go in, one for the accented letter and two for the emoji. One Backspace
  // must take both halves of the pair.
  editor.Type(u"\u00E9\U0001F600");
  editor.Delete(true, false);  // a character beyond the BMP goes as one
  EXPECT_EQ(Text(), "aXd\xC3\xA9");
  editor.SetText("one two three");
  Key(TMove::kTextEnd);
  // By word, deleting backward takes "three" and keeps the space before it, while deleting forward
  // from the start takes "one" together with the space after it.
  editor.Delete(true, true);
  EXPECT_EQ(Text(), "one two ");
  Key(TMove::kTextStart);
  editor.Delete(false, true);
  EXPECT_EQ(Text(), "two ");
}

TEST_F(EditorTest, SelectionCopyCutAndPaste) {
  editor.SetText("one\ntwo\nthree");
  Key(TMove::kCharacter);
  Key(TMove::kLine, false, true);
  Key(TMove::kCharacter, false, true);
  EXPECT_EQ(Selected(), "ne\ntw");
  EXPECT_EQ(host.selection, u"ne\ntw");  // offered as the primary selection
  editor.Copy();
  EXPECT_EQ(host.clipboard, u"ne\ntw");
  editor.Cut();
  EXPECT_EQ(Text(), "oo\nthree");
  host.clipboard = u"A\r\nB\rC";
  editor.Paste();
  EXPECT_EQ(Text(), "oA\nB\nCo\nthree");
  EXPECT_EQ(editor.Caret(), (TPosition{2, 1}));
  editor.SelectAll();
  EXPECT_EQ(Selected(), Text());
  editor.Type(u"z");
  EXPECT_EQ(Text(), "z");
}

// The context menu's items follow the model's state, and each runs its command.
TEST_F(EditorTest, ContextMenuItemsFollowTheState) {
  editor.SetText("one two");
  auto on = [&](TMenuCommand command) { return IsMenuCommandOn(editor, command, false); };
  EXPECT_FALSE(on(TMenuCommand::kUndo) || on(TMenuCommand::kRedo) || on(TMenuCommand::kCut) ||
               on(TMenuCommand::kCopy) || on(TMenuCommand::kDelete) || on(TMenuCommand::kPaste));
  EXPECT_TRUE(on(TMenuCommand::kSelectAll));
  EXPECT_TRUE(IsMenuCommandOn(editor, TMenuCommand::kPaste, true));
  RunMenuCommand(editor, TMenuCommand::kSelectAll);
  EXPECT_TRUE(on(TMenuCommand::kCut) && on(TMenuCommand::kCopy) && on(TMenuCommand::kDelete));
  RunMenuCommand(editor, TMenuCommand::kDelete);
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(on(TMenuCommand::kUndo));
  RunMenuCommand(editor, TMenuCommand::kUndo);
  EXPECT_EQ(Text(), "one two");
  EXPECT_TRUE(on(TMenuCommand::kRedo));
}

// What a screen reader's copy of the text needs: every change as what changed where, the
// caret's move after it; the whole text replaced as the old text gone and the new one in; lines
// appended in a row told once, as what came after the old end.
TEST_F(EditorTest, AssistiveTechnologyIsToldWhatChanged) {
  struct Case {
    const char* what;
    std::function<void()> act;
    // Notices in the order they came: "change 2 -1 +0" gives the offset, the length removed there
    // and the length put in, and "caret" stands for a caret move.
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"typing", [&] { editor.Type(u"ab"); }, {"change 2 -0 +2", "caret"}},
      {"Backspace", [&] { editor.Delete(true, false); }, {"change 1 -1 +0", "caret"}},
      {"undo",
       [&] {
         editor.Type(u"x");
         host.notices.clear();
         editor.Undo();
       },
       {"change 2 -1 +0", "caret"}},
      {"a selection and its clearing",
       [&] {
         Key(TMove::kCharacter, false, true);
         Key(TMove::kCharacter);
       },
       {"caret", "caret"}},
      {"the view cleared", [&] { editor.SetText({}); }, {"change 0 -4 +0", "caret"}},
      {"a text in place of another", [&] { editor.SetText("xyz"); }, {"change 0 -4 +3", "caret"}},
      {"lines appended after text",
       [&] {
         // Told together as 12 after offset 4: the break that "abcd" lacked (1), "more" and its
         // break (5), "lines" and its break (6). No "caret" follows, since appending leaves the
         // caret in place.
         editor.AddLine("more");
         editor.AddLine("lines");
         host.Settle(editor);
       },
       {"change 4 -0 +12"}},
  };
  host.noticesWanted = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from "abcd" with the caret at offset 2. Settling before the list is cleared
    // keeps the notices of this preparation from turning up among those of the act.
    editor.SetText("abcd");
    editor.SetCaret({0, 2});
    host.Settle(editor);
    host.notices.clear();
    c.act();
    EXPECT_EQ(host.notices, c.told);
  }
}

// Four steps are recorded: the typed run " typed", the line break, "more" and the pasted "!". Each
// Undo takes back one of them, the last first.
TEST_F(EditorTest, UndoAndRedo) {
  editor.SetText("start");
  Key(TMove::kLineEnd);
  for (const char16_t c : std::u16string(u" typed")) editor.Type(std::u16string(1, c));  // one step
  editor.ReplaceSelection(u"\n");
  editor.Type(u"more");
  host.clipboard = u"!";
  editor.Paste();
  EXPECT_EQ(Text(), "start typed\nmore!");
  editor.Undo();
  EXPECT_EQ(Text(), "start typed\nmore");
  editor.Undo();
  editor.Undo();
  EXPECT_EQ(Text(), "start typed");
  editor.Undo();
  EXPECT_EQ(Text(), "start");
  EXPECT_FALSE(editor.CanUndo());
  // The first Redo brings back " typed" and leaves nothing selected, the second the line break.
  // "more" and "!" could still be redone until the "x" is typed.
  editor.Redo();
  EXPECT_EQ(Selected(), "");
  editor.Redo();
  EXPECT_EQ(Text(), "start typed\n");
  editor.Type(u"x");  // a new edit ends what could be redone
  EXPECT_FALSE(editor.CanRedo());
  editor.Undo();
  EXPECT_EQ(Text(), "start typed\n");
  editor.SetText("loaded");  // a new text has nothing to undo
  EXPECT_FALSE(editor.CanUndo());
}

TEST_F(EditorTest, CaretMovesByCharacterWordLineAndPage) {
  editor.SetText("alpha beta\nab\ngamma delta\n" + Numbered(200));
  Key(TMove::kWord);
  EXPECT_EQ(editor.Caret(), (TPosition{0, 6}));
  Key(TMove::kLineEnd);
  Key(TMove::kCharacter);  // on to the next line
  EXPECT_EQ(editor.Caret(), (TPosition{1, 0}));
  Key(TMove::kCharacter, true);
  EXPECT_EQ(editor.Caret(), (TPosition{0, 10}));
  editor.SetCaret({0, 3});
  Key(TMove::kLine);
  Key(TMove::kLine);  // through a short line, back to the same place
  EXPECT_EQ(editor.Caret(), (TPosition{2, 3}));
  Key(TMove::kTextEnd);
  EXPECT_EQ(editor.Caret(), (TPosition{editor.LineCount() - 1, 0}));
  EXPECT_GT(editor.FirstVisibleLine(), 0);  // scrolled to the caret
  Key(TMove::kTextStart);
  EXPECT_EQ(editor.FirstVisibleLine(), 0);
  const int page = editor.VisibleLines();
  EXPECT_EQ(page, (300 - TEditor::kMargin) / 16);
  Key(TMove::kPage);
  EXPECT_EQ(editor.Caret().line, page);
  EXPECT_EQ(editor.FirstVisibleLine(), page);
  Key(TMove::kLine, true, true);
  // Three lines come before the numbered ones, so line k holds "line k-3". Going up from line page
  // at column 0 selects line page - 1 with its break, which reads "line page-4".
  EXPECT_EQ(Selected(), "line " + std::to_string(page - 4) + "\n");
  Key(TMove::kCharacter, true);  // drops the selection at its start
  EXPECT_FALSE(editor.HasSelection());
  // The caret goes to the selection's start, (page - 1, 0), and not one character further back,
  // which would put it on line page - 2.
  EXPECT_EQ(editor.Caret().line, page - 1);
}

TEST_F(EditorTest, MouseSelectsAndScrollsWhileDraggedOutside) {
  editor.SetText("hello world\nsecond line\nthird\n" + Numbered(100));
  auto row = [&](int line) { return editor.LineTop(line) + 8; };
  editor.MouseDown(1, row(1), false);
  editor.MouseUp();
  EXPECT_EQ(editor.Caret(), (TPosition{1, 0}));
  // The true extends the selection from the caret at (1, 0), as a click with Shift does. The point
  // lies right of "third", so the selection stops at that line's end.
  editor.MouseDown(350, row(2), true);
  editor.MouseUp();
  EXPECT_EQ(Selected(), "second line\nthird");
  // Characters are 10 wide, so 72 past the margin falls in column 7, the "o" of "world", and the
  // word runs from column 6 to 11.
  editor.DoubleClick(TEditor::kMargin + 72, row(0));  // in "world"
  EXPECT_EQ(Selected(), "world");
  EXPECT_EQ(host.selection, u"world");

  editor.MouseDown(1, row(0), false);
  editor.MouseDrag(50, 400);  // below the view: it scrolls on a timer
  ASSERT_TRUE(host.timers.count(TEditorTimer::kAutoScroll));
  const int first = editor.FirstVisibleLine();
  editor.Tick(TEditorTimer::kAutoScroll);
  editor.Tick(TEditorTimer::kAutoScroll);
  EXPECT_GT(editor.FirstVisibleLine(), first);
  editor.MouseDrag(50, 100);  // back inside: the timer stops
  EXPECT_FALSE(host.timers.count(TEditorTimer::kAutoScroll));
  editor.MouseUp();
  EXPECT_TRUE(editor.HasSelection());
}

TEST_F(EditorTest, ScrollBarsAreSetOnceAfterARunOfChanges) {
  host.Settle(editor);
  const int before = host.scrollBarSettings;
  for (int i = 0; i < 1000; ++i) editor.AddLine("entry " + std::to_string(i));
  // A thousand changes leave a deferred update posted, and the scroll bars stay untouched until
  // Settle runs it. They are then set once, for the final text.
  EXPECT_EQ(host.scrollBarSettings, before);
  EXPECT_TRUE(host.deferredPosted);
  host.Settle(editor);
  EXPECT_EQ(host.scrollBarSettings, before + 1);
  EXPECT_EQ(host.vertical.maximum, editor.LineCount() - editor.VisibleLines());
  EXPECT_EQ(host.horizontal.maximum, 0);  // the lines fit

  // No wrapping: a long line makes a horizontal range, and the caret at its end scrolls there.
  editor.SetText(std::string(300, 'w'));
  host.Settle(editor);
  // 300 characters of 10 make 3000. A margin on each side and room for the caret after the last
  // character are added, and the 400 that the view shows is taken off.
  EXPECT_EQ(host.horizontal.maximum, 2 * TEditor::kMargin + 3000 + TEditor::kCaretWidth - 400);
  Key(TMove::kLineEnd);
  EXPECT_EQ(editor.HorizontalOffset(), host.horizontal.maximum);
  EXPECT_EQ(host.horizontal.value, editor.HorizontalOffset());
  editor.SelectAll();
  editor.Type(u"short");
  host.Settle(editor);
  EXPECT_EQ(host.horizontal.maximum, 0);
  EXPECT_EQ(editor.HorizontalOffset(), 0);
}

TEST_F(EditorTest, LongLineIsLaidOutInPiecesOnlyWhereNeeded) {
  // Columns n - 1 and n hold the surrogate pair, so column n is no caret stop. With n - 1 "a", the
  // pair, 10 n "b" and "tail" the line has 11 n + 5 units.
  const int n = TLineShape::kPieceLength;
  // A pair of surrogates where the first piece would end.
  const std::u16string text =
      std::u16string(n - 1, u'a') + u"\U0001F600" + std::u16string(10 * n, u'b') + u"tail";
  const std::string bytes = Utf16ToUtf8(text);
  const TLineStore store([](std::string_view piece) {
    return static_cast<std::int64_t>(test::TMonospaceLayout(Utf8ToUtf16(piece)).Width());
  });
  const TLineShape shape(bytes, store.PiecesOf(bytes), host, 1);
  // Counting starts here, so that the limit below covers what the queries lay out and not the
  // building of the shape.
  host.layouts = 0;
  EXPECT_EQ(shape.Next(n - 1, false), n + 1);
  EXPECT_EQ(shape.Previous(n + 1, false), n - 1);
  EXPECT_EQ(shape.Next(shape.Length(), false), shape.Length());
  EXPECT_EQ(shape.PieceStartOf(n - 2), 0);
  EXPECT_EQ(shape.PieceStartOf(n), n - 1);  // the pair went whole to the second piece
  // Columns at and near piece ends, and both ends of the line; n is left out because it lies
  // inside the pair. Going to x and back must give the same column, and x must grow from each
  // caret stop to the next.
  for (int column : {0, 1, n - 1, n + 1, n + 2, 2 * n, 2 * n + 1, shape.Length()}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(shape.ColumnAt(shape.X(column)), column);
    if (column > 0) {
      EXPECT_GT(shape.X(column), shape.X(shape.Previous(column, false)));
    }
  }
  // The pair counts as two units but is drawn as one character of width 10, hence the one less
  // than the length.
  EXPECT_DOUBLE_EQ(shape.Width(), 10.0 * (shape.Length() - 1));
  EXPECT_LE(host.layouts, 6);  // only the pieces asked about, of twelve

  int drawn = 0;
  // A window of 400 holds 40 characters, and they all lie in the piece around column 5 n, so no
  // other piece may be visited.
  shape.ForEachPieceBetween(shape.X(5 * n), shape.X(5 * n) + 400,
                            [&](const TLineShape::TPieceView& piece) {
                              ++drawn;
                              EXPECT_LE(piece.start, 5 * n);
                              EXPECT_GE(piece.end, 5 * n);
                            });
  EXPECT_EQ(drawn, 1);

  editor.SetText(Utf16ToUtf8(text));
  Key(TMove::kLineEnd);
  editor.Type(u"!");
  EXPECT_EQ(editor.LineText(0), text + u"!");
  EXPECT_GT(editor.HorizontalOffset(), 0);
}

TEST_F(EditorTest, OffsetsCountUtf16UnitsAndOneUnitPerLineBreak) {
  // Lines of 2, 4 and 11 units and two breaks make 19, the emoji counting as two. The literal is
  // split because "\x80d" would be read as a single hex escape.
  editor.SetText(
      "ab\nc\xF0\x9F\x98\x80"
      "d\nhello world");
  EXPECT_EQ(editor.CharacterCount(), 19);
  EXPECT_EQ(editor.OffsetOf({1, 1}), 4);
  EXPECT_EQ(editor.PositionOf(7), (TPosition{1, 4}));  // the line break
  EXPECT_EQ(editor.PositionOf(8), (TPosition{2, 0}));
  EXPECT_EQ(editor.PositionOf(6), (TPosition{1, 3}));
  EXPECT_EQ(editor.PositionOf(100), (TPosition{2, 11}));
  editor.ReplaceText({1, 0}, {1, 4}, u"C");
  EXPECT_EQ(Text(), "ab\nC\nhello world");
  editor.Undo();
  EXPECT_EQ(Text(),
            "ab\nc\xF0\x9F\x98\x80"
            "d\nhello world");
}

TEST_F(EditorTest, CaretBlinksOnlyWhileFocusedAndOn) {
  EXPECT_FALSE(host.timers.count(TEditorTimer::kCaretBlink));
  editor.SetFocused(true);
  EXPECT_EQ(host.timers[TEditorTimer::kCaretBlink], 500);
  EXPECT_TRUE(editor.CaretShown());
  editor.Tick(TEditorTimer::kCaretBlink);
  EXPECT_FALSE(editor.CaretShown());
  editor.Type(u"x");  // typing shows it again
  EXPECT_TRUE(editor.CaretShown());
  editor.SetEnabled(false);
  EXPECT_FALSE(editor.CaretShown());
  EXPECT_FALSE(host.timers.count(TEditorTimer::kCaretBlink));
}

// Random edits, undos and redos against a plain string doing the same.
TEST_F(EditorTest, EditsMatchAPlainStringModel) {
  // A fixed seed makes each run draw the same edits, so a failure at a given step can be repeated.
  std::mt19937 random(20261216);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::u16string pieces[] = {u"a",  u"bc",   u"\u00E9", u"\U0001F600",
                                   u"\n", u"\r\n", u"x\ny",   u""};
  std::u16string model;
  // Two stacks of whole texts mirror the editor's history. Undo moves the current text to undone
  // and takes the last of done, Redo goes the other way, and a new edit clears undone.
  std::vector<std::u16string> undone, done;  // the model's earlier and undone states
  auto lines = [&] {
    std::vector<std::u16string> out(1);
    for (char16_t c : model) {
      if (c == u'\n')
        out.emplace_back();
      else
        out.back().push_back(c);
    }
    return out;
  };
  auto offsetOf = [&](TPosition p) {
    std::size_t offset = 0;
    for (int line = 0; line < p.line; ++line) offset = model.find(u'\n', offset) + 1;
    return offset + p.column;
  };
  auto randomPosition = [&] {
    const auto all = lines();
    const int line = below(static_cast<int>(all.size()));
    int column = below(static_cast<int>(all[line].size()) + 1);
    // A high surrogate just before the column means the place is between the halves of a pair, so
    // the column moves back to the pair's start.
    if (column > 0 && all[line][column - 1] >= 0xD800 && all[line][column - 1] <= 0xDBFF) --column;
    return TPosition{line, column};
  };
  for (int step = 0; step < 1500; ++step) {
    const int what = below(10);
    if (what == 0 && editor.CanUndo()) {
      editor.Undo();
      undone.push_back(model);
      model = done.back();
      done.pop_back();
    } else if (what == 1 && editor.CanRedo()) {
      editor.Redo();
      done.push_back(model);
      model = undone.back();
      undone.pop_back();
    } else {
      TPosition from = randomPosition(), to = randomPosition();
      if (to < from) std::swap(from, to);
      std::u16string text = pieces[below(8)];
      editor.SetCaret(from);
      editor.SetCaret(to, true);
      editor.Type(text);
      if (from == to && text.empty()) continue;  // no change, so no step to undo
      done.push_back(model);
      undone.clear();
      for (std::size_t at; (at = text.find(u"\r\n")) != std::u16string::npos;) text.erase(at, 1);
      model.replace(offsetOf(from), offsetOf(to) - offsetOf(from), text);
      // Without this the next Type could join the same step, and one Undo would then take back two
      // of the model's entries.
      editor.SetCaret(editor.Caret());  // ends the typing step
    }
    ASSERT_EQ(Text(), Utf16ToUtf8(model)) << "step " << step;
    ASSERT_EQ(editor.LineCount(), static_cast<int>(lines().size()));
  }
}

}  // namespace
}  // namespace fendrel

namespace fendrel {
namespace {

// Typing, deleting, undoing and redoing in a long line keep the text, the caret, the undo steps
// and the horizontal scroll range what a view that loaded the same text would have.
TEST(LongLineEditTest, EditsAnywhereKeepTheViewAsIfTheTextWereLoaded) {
  test::TEditorFixture f;
  // 30000 "x", one unit for the accented letter, two for the emoji and 30000 "y" make 60003
  // columns. The places tried below are the start, the middle of the "x" run, both sides of the
  // emoji and the end.
  const std::string start =
      std::string(30000, 'x') + "\xC3\xA9\xF0\x9F\x98\x80" + std::string(30000, 'y');
  f.editor.SetText(start + "\nshort");
  f.host.Settle(f.editor);
  // Compares the edited line with the same text loaded into a new editor. Both are settled first,
  // because the scroll range is set by deferred work and could otherwise still be the old one.
  auto same = [&](const char* step) {
    f.host.Settle(f.editor);
    test::TEditorFixture fresh;
    fresh.editor.SetText(f.editor.Text());
    fresh.host.Settle(fresh.editor);
    EXPECT_EQ(f.editor.Document().Lines().Extent(0), fresh.editor.Document().Lines().Extent(0))
        << step;
    EXPECT_EQ(f.host.horizontal.maximum, fresh.host.horizontal.maximum) << step;
    EXPECT_EQ(f.editor.Document().LineLength(0), fresh.editor.Document().LineLength(0)) << step;
  };
  for (const int column : {0, 15000, 30001, 30003, 60003}) {
    SCOPED_TRACE(column);
    f.editor.SetCaret({0, column});
    f.editor.Type(u"ab\u00e9");
    same("typed");
    EXPECT_EQ(f.editor.Caret(), (TPosition{0, column + 3}));
    f.editor.Delete(true, false);
    same("backspace");
    // At column 60003 the caret is at the line's end, so this removes the break and joins "short"
    // to the line. At 30001 it takes the emoji's pair as one character.
    f.editor.Delete(false, false);
    same("delete");
    f.editor.Undo();
    f.editor.Undo();
    f.editor.Undo();
    same("undone");
    EXPECT_EQ(f.editor.Text(), start + "\nshort");
    f.editor.Redo();
    same("redone");
    f.editor.Undo();
  }
  EXPECT_EQ(f.editor.Text(), start + "\nshort");
}

}  // namespace
}  // namespace fendrel
