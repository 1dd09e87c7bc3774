#include "editor/line_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  store.Remeasure([](std::string_view line) { return 10 * static_cast<int>(line.size()); });
  EXPECT_EQ(store.MaxExtent(), 20);
  EXPECT_EQ(store.Extent(0), 10);
}

}  // namespace
}  // namespace fendrel
