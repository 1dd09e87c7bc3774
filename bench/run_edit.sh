#!/usr/bin/env bash
# Times keys typed into a 50 MB line of one line: in the view's model alone, in the Qt window
# (offscreen) and in the Windows window under Wine (in a fresh prefix, on a virtual display).
# Each key is timed from the key to a window that has painted and answers again; the goal is
# one frame (16 ms) in the Qt window and 50 ms under Wine. Results go to bench/out/edit.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel_edit_bench fendrel_window_edit_bench >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows --target fendrel_win32_edit_bench >/dev/null

out=bench/out
mkdir -p "$out"
text=$out/one-line-50mb.txt
[ -f "$text" ] || python3 -c "import sys; open(sys.argv[1], 'w').write('x' * 50_000_000)" "$text"
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/fendrel-bench.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
{
  echo "### The view's model alone"
  echo
  /usr/bin/time -f "peak memory %M KiB" build/release/bench/fendrel_edit_bench 50 2>&1
  echo
  echo "### The Qt window (offscreen)"
  echo
  QT_QPA_PLATFORM=offscreen build/release/bench/fendrel_window_edit_bench "$text" 2>/dev/null
  echo
  echo "### The Windows window, under Wine"
  echo
  scripts/with_display.sh bash -c '
    wineboot -i >/dev/null 2>&1 || true
    wine build/windows/bench/fendrel_win32_edit_bench.exe "$1"
  ' bash "Z:$(realpath "$text" | tr / '\\')"
} | tee "$out/edit.md"
