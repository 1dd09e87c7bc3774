// Times the view's Find over a listing: a search that finds nothing in N lines (the whole text
// read once), and one that finds the last line. Usage: fendrel_search_bench [LINES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/document.h"
#include "editor/search.h"

int main(int argc, char** argv) {
  using namespace fendrel;
  // An argument that is not a number becomes 0 through atoi, and the listing then has no lines.
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
  TDocument document([](std::string_view bytes) { return static_cast<int>(bytes.size()); });
  char line[96];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line,
                  "/home/user/archives/entries-1000000.zip\\dir%04d/file_%07d.txt", i / 1000, i);
    document.AddLine(line);
  }
  auto time = [&](const char* what, std::u16string_view needle, const TSearchOptions& options) {
    // The smallest of the five times is kept, since other work on the machine can only lengthen a
    // run. The start value of 1e9 ms gives way to the first real time.
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
      const auto start = std::chrono::steady_clock::now();
      const auto found = FindText(document, needle, {0, 0}, options);
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count());
      // The outcome is printed once, after that run's time has been taken, so the printing is not
      // measured.
      if (run == 0) std::printf("%s: %s\n", what, found ? "found" : "not found");
    }
    std::printf("  best of 5: %.1f ms\n", best);
  };
  std::printf("%d lines\n", lines);
  time("a word nowhere in the text, case ignored", u"nowhere", {});
  time("a word nowhere in the text, case matched", u"nowhere", {true, false});
  time("a name that starts with a common letter, nowhere", u"file_9999999", {});
  // With the default count the last i is 999999, which writes dir0999/file_0999999.txt, so this
  // search passes over every earlier line before it finds its match.
  time("the last line's name", u"file_0999999", {});
  time("a non-ASCII word nowhere", u"\u00e9t\u00e9", {});
  return 0;
}
