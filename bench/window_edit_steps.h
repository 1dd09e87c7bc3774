// What the window benches for keys in a very long line do, the same in both windows: a line of
// N MB loaded through List, the caret put at its end, its middle and its start, and at each
// place five of each key, timed from the key to a window that has painted and answers again.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace fendrel::bench {

enum class TKey { kType, kBackspace, kDelete, kUndo, kRedo };

struct TEditSteps {
  std::function<void(double fraction)> placeCaret;  // 0 the start, 1 the end
  std::function<void(TKey key)> press;              // the key, and everything it leads to
};

inline void RunEditSteps(const TEditSteps& steps) {
  struct TPlace {
    const char* name;
    double fraction;
  };
  struct TStep {
    const char* name;
    TKey key;
  };
  const TPlace places[] = {{"end", 1.0}, {"middle", 0.5}, {"start", 0.0}};
  const TStep keys[] = {{"a key typed", TKey::kType},
                        {"Backspace", TKey::kBackspace},
                        {"Delete", TKey::kDelete},
                        {"undo", TKey::kUndo},
                        {"redo", TKey::kRedo}};
  std::printf("| Key | at the end | in the middle | at the start |\n|:---|---:|---:|---:|\n");
  double results[5][3][2] = {};
  for (int p = 0; p < 3; ++p) {
    steps.placeCaret(places[p].fraction);
    for (int k = 0; k < 5; ++k) {
      double worst = 0;
      double total = 0;
      for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        steps.press(keys[k].key);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
        total += took.count();
      }
      results[k][p][0] = total / 5;
      results[k][p][1] = worst;
    }
  }
  for (int k = 0; k < 5; ++k) {
    std::printf("| %s |", keys[k].name);
    for (int p = 0; p < 3; ++p)
      std::printf(" %.1f ms (worst %.1f) |", results[k][p][0], results[k][p][1]);
    std::printf("\n");
  }
  std::fflush(stdout);
}

}  // namespace fendrel::bench
