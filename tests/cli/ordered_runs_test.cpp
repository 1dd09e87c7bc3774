#include "cli/ordered_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/archive_list.h"

namespace fendrel::cli {
namespace {

// Standard output as a test sees it: what was written, and the messages in their place.
class TCaught : public TOutput {
 public:
  bool Flush() override {
    text += buffer_;
    buffer_.clear();
    return true;
  }
  void Diagnostic(std::string_view line) override {
    Flush();
    text += '[';
    text += line;
    text += ']';
  }
  std::string text;
};

std::vector<TArchivePath> Paths(int count) {
  std::vector<TArchivePath> paths;
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(i);
    name.insert(0, 1, 'a');
    name += ".zip";
    paths.emplace_back(std::move(name));
  }
  return paths;
}

// Archives that end in any order are written in the order given, each one's messages after
// the bytes it wrote before them; the highest status is the run's.
TEST(OrderedRunsTest, OutputsInTheOrderGiven) {
  const std::vector<TArchivePath> paths = Paths(40);
  TCaught out;
  std::vector<std::size_t> told;
  const int status = RunInOrder(
      paths, out,
      [](std::size_t index, const TArchivePath& archive, TOutput& output) {
        // The later ones end first.
        std::this_thread::sleep_for(std::chrono::milliseconds(40 - index));
        output.Buffer() += archive.Text();
        output.Buffer() += ';';
        if (index % 7 == 3) output.Diagnostic("bad " + archive.Text());
        output.Buffer() += "end;";
        return output.Added() ? (index == 9 ? 1 : 0) : -1;
      },
      [&](std::size_t index) { told.push_back(index); }, "", TRunBounds{8, 4, 1 << 20});
  out.Flush();
  std::string expected;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    expected += paths[i].Text();
    expected += ';';
    if (i % 7 == 3) ((expected += "[bad ") += paths[i].Text()) += "]";
    expected += "end;";
  }
  EXPECT_EQ(out.text, expected);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(told.size(), paths.size());
  for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], i);
}

// An archive behind one that is not written yet holds at most its bound; its reading waits
// for the rest, and goes on once the first is written.
TEST(OrderedRunsTest, AnArchiveNotYetWrittenHoldsAtMostItsBound) {
  const std::vector<TArchivePath> paths = Paths(2);
  TCaught out;
  constexpr std::size_t kPiece = 256 * 1024;
  std::atomic<int> tried{0};
  std::atomic<int> handed{0};
  std::atomic<bool> firstGoes{false};
  const int status = RunInOrder(
      paths, out,
      [&](std::size_t index, const TArchivePath&, TOutput& output) {
        if (index == 0) {
          // Waits until the second has tried to hand on a piece past its bound, then a while.
          while (tried < 5) std::this_thread::yield();
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          EXPECT_LE(handed.load(), 4);
          firstGoes = true;
          output.Buffer() += "first;";
          return output.Flush() ? 0 : -1;
        }
        for (int i = 0; i < 16; ++i) {
          output.Buffer().append(kPiece, 'x');
          ++tried;
          if (!output.Flush()) return -1;
          ++handed;
        }
        return 0;
      },
      {}, "", TRunBounds{8, 8, 4 * kPiece});
  out.Flush();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(firstGoes);
  EXPECT_EQ(out.text, "first;" + std::string(16 * kPiece, 'x'));
}

TEST(OrderedRunsTest, ArchiveListsByLinesOrByNuls) {
  struct Case {
    std::string text;
    bool nulEnded;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a.zip\nb c.zip\r\n\nhttps://x/y#z.zip", false, {"a.zip", "b c.zip", "https://x/y#z.zip"}},
      {std::string("a\nb.zip\0\0c.zip\0", 15), true, {"a\nb.zip", "c.zip"}},
      {"", false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitArchiveList(c.text, c.nulEnded), c.names);
}

}  // namespace
}  // namespace fendrel::cli
