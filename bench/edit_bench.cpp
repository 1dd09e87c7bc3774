// Times keys typed into a very long line, in the view's model over a host that measures like a
// monospace font: what one key costs in a line of N bytes. Usage: fendrel_edit_bench [MB]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "tests/support/fake_editor_host.h"

int main(int argc, char** argv) {
  using namespace fendrel;
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  test::TEditorFixture f;
  std::string text(megabytes << 20, 'x');
  text += "\nshort line";
  f.editor.SetText(text);
  f.host.Settle(f.editor);
  auto time = [&](const char* what, auto&& step) {
    double worst = 0, total = 0;
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      step();
      f.host.Settle(f.editor);
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      worst = std::max(worst, took.count());
      total += took.count();
    }
    std::printf("%-34s mean %8.1f ms, worst %8.1f ms\n", what, total / 5, worst);
  };
  std::printf("one line of %zu MB, and a short one\n", megabytes);
  f.editor.SetCaret({0, static_cast<int>(megabytes << 20)});
  time("a key typed at the line's end", [&] { f.editor.Type(u"a"); });
  time("Backspace at the line's end", [&] { f.editor.Delete(true, false); });
  f.editor.SetCaret({0, static_cast<int>(megabytes << 19)});
  time("a key typed in the middle", [&] { f.editor.Type(u"a"); });
  time("undo", [&] { f.editor.Undo(); });
  f.editor.SetCaret({0, 0});
  time("a key typed at the start", [&] { f.editor.Type(u"a"); });
  return 0;
}
