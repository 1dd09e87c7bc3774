// Times List in the Windows window from the click to a window that answers again, and the
// memory it took. Usage: fendrel_win32_view_bench ARCHIVE...  (under Wine, on a display)
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>

#include "bench/win32_settle.h"
#include "editor/editor.h"
#include "win32/memo.h"
#include "win32/wide_text.h"
#include "win32/win_fendrel.h"

namespace {

PROCESS_MEMORY_COUNTERS Memory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

using fendrel::bench::Settle;

}  // namespace

int main(int argc, char** argv) {
  using namespace fendrel;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  TfmWinFendrel::Register(GetModuleHandleW(nullptr));
  for (int i = 1; i < argc; ++i) {
    TfmWinFendrel window(GetModuleHandleW(nullptr));
    fmWinFendrel = &window;
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    Settle(window.Handle());
    SetWindowTextW(window.Edit1, Wide(argv[i]).c_str());
    EnableWindow(window.btnList, TRUE);
    EnableWindow(window.Notebook1, TRUE);
    window.MemoView().EnabledChanged();
    const std::size_t before = Memory().WorkingSetSize;
    const auto start = std::chrono::steady_clock::now();
    SendMessageW(window.btnList, BM_CLICK, 0, 0);
    Settle(window.Handle());
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const int lines = window.MemoLines().Count();
    const std::size_t text = window.MemoView().Editor().Document().Lines().TextSize();
    const PROCESS_MEMORY_COUNTERS after = Memory();
    // What the listing took at its height (the reader's entries with the view's lines), and
    // what the view keeps, each beyond the text of its lines.
    const double peak = static_cast<double>(after.PeakWorkingSetSize) - before;
    const double kept = static_cast<double>(after.WorkingSetSize) - before;
    std::printf(
        "%s: %d lines, %lld ms from the click to a responsive window; %zu bytes of text; per "
        "line beyond its text: %.0f bytes at the peak, %.0f kept; peak working set %zu KiB\n",
        argv[i], lines, static_cast<long long>(elapsed.count()), text,
        (peak - static_cast<double>(text)) / lines, (kept - static_cast<double>(text)) / lines,
        after.PeakWorkingSetSize / 1024);
    std::fflush(stdout);
    fmWinFendrel = nullptr;
  }
  return 0;
}
