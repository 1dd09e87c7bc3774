#!/usr/bin/env bash
# Times Select All and Copy over the listing of 1,000,000 entries in both windows, with the
# memory each adds: the Qt window on a virtual X display (the primary selection is X11's), the
# Windows window under Wine in a fresh prefix. Three runs each. Results go to
# bench/out/selection.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel_selection_bench >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows --target fendrel_win32_selection_bench >/dev/null
out=bench/out
mkdir -p "$out"
[ -f "$out/entries-1000000.zip" ] || python3 bench/make_archives.py "$out" 1000000
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d /tmp/fendrel-wine.XXXXXX)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
scripts/with_display.sh bash -c '
  out=$1
  wineboot -i >/dev/null 2>&1 || true
  {
    echo "| Window | Run |"
    echo "|:---|:---|"
    for run in 1 2 3; do
      echo "| Qt | $(build/release/bench/fendrel_selection_bench "$out/entries-1000000.zip" 2>/dev/null | grep lines) |"
    done
    for run in 1 2 3; do
      echo "| Win32 under Wine | $(wine build/windows/bench/fendrel_win32_selection_bench.exe "$out/entries-1000000.zip" 2>/dev/null | grep lines | tr -d "\r") |"
    done
  } > "$out/selection.md"
' bash "$out"
cat "$out/selection.md"
