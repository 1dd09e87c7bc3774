#include "editor/line_store.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/document.h"
#include "text/utf.h"

namespace fendrel {
namespace {

int ByteCount(std::string_view line) {
  return static_cast<int>(line.size());
}

std::vector<std::string> Lines(const TLineStore& store) {
  std::vector<std::string> lines;
  for (int i = 0; i < store.Count(); ++i) lines.emplace_back(store.Line(i));
  return lines;
}

TEST(LineStoreTest, ReplaceSplitsAtEveryKindOfLineBreak) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // joined with "\n" to start from
    int first;
    // Zero replaces nothing and inserts before line first, which may equal the number of lines, as
    // in the insertion case. An empty text still adds a line there.
    int count;
    std::string text;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"empty text is one empty line", {""}, 0, 1, "", {""}},
      {"LF", {""}, 0, 1, "a\nb", {"a", "b"}},
      {"CR LF is one break", {""}, 0, 1, "a\r\nb", {"a", "b"}},
      {"lone CR", {""}, 0, 1, "a\rb", {"a", "b"}},
      {"LF CR is two breaks", {""}, 0, 1, "a\n\rb", {"a", "", "b"}},
      {"trailing break ends with an empty line", {""}, 0, 1, "a\r\n", {"a", ""}},
      {"more lines than replaced", {"1", "2", "3"}, 1, 1, "x\ny\nz", {"1", "x", "y", "z", "3"}},
      {"fewer lines than replaced", {"1", "2", "3", "4"}, 1, 2, "x", {"1", "x", "4"}},
      {"insertion without replacing", {"1", "2"}, 2, 0, "", {"1", "2", ""}},
      {"NUL and non-ASCII kept",
       {""},
       0,
       1,
       std::string("\0\xC3\xA9", 3),
       {std::string("\0\xC3\xA9", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLineStore store(ByteCount);
    std::string start;
    for (std::size_t i = 0; i < c.before.size(); ++i) start += (i ? "\n" : "") + c.before[i];
    store.Replace(0, 1, start);
    ASSERT_EQ(Lines(store), c.before);
    store.Replace(c.first, c.count, c.text);
    EXPECT_EQ(Lines(store), c.after);
    std::string joined;
    for (std::size_t i = 0; i < c.after.size(); ++i) joined += (i ? "\n" : "") + c.after[i];
    EXPECT_EQ(store.Text(), joined);
    // Each break counts as one byte whatever it was in the text given, so after "a\r\nb" the size
    // is 3.
    EXPECT_EQ(store.TextSize(), joined.size());
  }
}

TEST(LineStoreTest, ClearLeavesOneEmptyLine) {
  TLineStore store(ByteCount);
  store.Replace(0, 1, "abc\nd\n");
  EXPECT_TRUE(store.LastIsEmpty());
  store.Replace(2, 1, "e");
  EXPECT_FALSE(store.LastIsEmpty());
  store.Clear();
  EXPECT_EQ(Lines(store), (std::vector<std::string>{""}));
  EXPECT_EQ(store.MaxExtent(), 0);
}

TEST(LineStoreTest, ReplacingEverythingMayReuseItsOwnBytes) {
  TLineStore store(ByteCount);
  store.Replace(0, 1, std::string(3 << 20, 'x') + "\nlast");  // beyond one storage block
  // A view into the store's own memory, handed back below as the new text for the very lines it
  // belongs to.
  const std::string_view own = store.Line(1);
  store.Replace(0, store.Count(), own);  // the old bytes are freed only after the copy
  EXPECT_EQ(Lines(store), (std::vector<std::string>{"last"}));
}

TEST(LineStoreTest, WidestLineFollowsEditsAndBetterFigures) {
  TLineStore store(ByteCount);
  store.Replace(0, 1, "aaaa\nbb\nc");
  EXPECT_EQ(store.MaxExtent(), 4);
  store.Replace(0, 1, "a");  // the widest line is gone
  EXPECT_EQ(store.MaxExtent(), 2);
  store.SetExtent(2, 9);  // drawn wider than measured
  EXPECT_EQ(store.MaxExtent(), 9);
  store.SetExtent(2, 1);
  EXPECT_EQ(store.MaxExtent(), 2);
  // All lines are measured anew at ten to the byte, giving 10, 20 and 10, so "bb" is the widest.
  store.Remeasure([](std::string_view line) { return 10 * static_cast<int>(line.size()); });
  EXPECT_EQ(store.MaxExtent(), 20);
  EXPECT_EQ(store.Extent(0), 10);

  // A listing's lines, added one at a time after the widest was known, widen it as they come.
  TLineStore listing(ByteCount);
  // Asking now makes the maximum known as 0, so the fills below have to raise it. Each fill writes
  // into the empty last line and leaves a new empty one after it.
  EXPECT_EQ(listing.MaxExtent(), 0);
  for (const char* line : {"abc", "abcdef", "ab"}) listing.FillLastLine(line);
  EXPECT_EQ(Lines(listing), (std::vector<std::string>{"abc", "abcdef", "ab", ""}));
  EXPECT_EQ(listing.MaxExtent(), 6);
}

}  // namespace
}  // namespace fendrel

namespace fendrel {
namespace {

// Widths in units that are not whole pixels: ASCII 37, other characters of the BMP 61, beyond
// it 90, with 64 units to the pixel, so rounding shows if a width is ever summed wrongly.
std::int64_t UnevenWidth(std::string_view text) {
  std::int64_t width = 0;
  // NextCodePoint moves i past the character it reads, so the loop has no step of its own.
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    width += c < 0x80 ? 37 : c < 0x10000 ? 61 : 90;
  }
  return width;
}

TEST(LineStoreTest, WidthAfterRandomEditsIsTheWidthFromScratch) {
  const std::u16string alphabet = u"ab c\u00e9\u4e2d\U0001F600";  // an emoji is a pair
  std::mt19937 random(20261216);
  for (const int length : {300, 40000}) {  // a short line, and one long enough for pieces
    SCOPED_TRACE(length);
    TDocument document(UnevenWidth, 64);
    std::u16string start;
    while (static_cast<int>(start.size()) < length) start += alphabet[random() % 7];
    document.SetText(Utf16ToUtf8(start) + "\nsecond line");
    for (int edit = 0; edit < 400; ++edit) {
      // Columns on caret stops: never inside a surrogate pair.
      const std::u16string line = document.Line(0);
      auto stop = [&](int column) {
        if (column > 0 && column < static_cast<int>(line.size()) && line[column] >= 0xDC00 &&
            line[column] <= 0xDFFF)
          --column;
        return column;
      };
      const int from = stop(static_cast<int>(random() % (line.size() + 1)));
      const int to =
          stop(std::min<int>(static_cast<int>(line.size()),
                             from + static_cast<int>(random() % 3000 % (random() % 2 ? 5 : 3000))));
      std::u16string inserted;
      for (int n = static_cast<int>(random() % (random() % 4 ? 4 : 5000)); n > 0; --n)
        inserted += alphabet[random() % 7];
      document.Replace({0, from}, {0, std::max(from, to)}, inserted);

      const std::string bytes(document.Lines().Line(0));
      // The reference is the same bytes measured in one go. An extent carried along from edit to
      // edit must equal it exactly, since even a small difference could add up over 400 edits.
      TLineStore fresh(UnevenWidth, 64);
      fresh.Replace(0, 1, bytes);
      ASSERT_EQ(document.Lines().Extent(0), fresh.Extent(0)) << "after edit " << edit;
      ASSERT_EQ(document.LineLength(0), static_cast<int>(Utf16Length(bytes)));
      std::size_t pieceBytes = 0;
      for (const TLinePiece& piece : document.Lines().Pieces(0)) {
        ASSERT_LE(piece.length16, static_cast<std::uint32_t>(TLineStore::kPieceLength));
        pieceBytes += piece.bytes;
      }
      // A line may have no pieces at all; if it has some, together they must hold all of its
      // bytes.
      if (!document.Lines().Pieces(0).empty()) {
        ASSERT_EQ(pieceBytes, bytes.size());
      }
      const int column = stop(static_cast<int>(random() % (document.LineLength(0) + 1)));
      ASSERT_EQ(document.Lines().ByteOf(0, column),
                Utf16ToUtf8(document.Line(0).substr(0, column)).size());
    }
    EXPECT_EQ(document.Text().substr(document.Text().size() - 12), "\nsecond line");
  }
}

TEST(LineStoreTest, EditsOfALongLineKeepNoOldCopies) {
  TLineStore store(UnevenWidth, 64);
  store.Replace(0, 1, std::string(1 << 20, 'x'));
  const std::size_t before = store.Line(0).size();
  // A thousand insertions of five bytes and as many removals of five at the same place must bring
  // the line back to its starting size.
  for (int i = 0; i < 1000; ++i) store.Edit(0, 5000, 5000, "typed");
  for (int i = 0; i < 1000; ++i) store.Edit(0, 5000, 5005, "");
  EXPECT_EQ(store.Line(0).size(), before);
  // Typing in one place leaves pieces of about even length, not a trail of small ones.
  EXPECT_LE(store.Pieces(0).size(),
            (before + TLineStore::kPieceLength - 1) / TLineStore::kPieceLength + 2);
}

}  // namespace
}  // namespace fendrel
