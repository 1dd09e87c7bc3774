#!/usr/bin/env bash
# Times List in the Windows window under Wine (in a fresh prefix, on a virtual display) from the
# click to a responsive window, three runs per input, with what the listing takes in memory
# beyond the text of its lines: archives of 100,000 and 1,000,000 entries, the 1,000,000-entry
# listing as a text file, and a 50 MB text of one line. Results go to bench/out/view-windows.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake --preset windows >/dev/null
cmake --build --preset windows --target fendrel_win32_view_bench >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list >/dev/null

out=bench/out
mkdir -p "$out"
for n in 100000 1000000; do
  [ -f "$out/entries-$n.zip" ] || python3 bench/make_archives.py "$out" "$n"
done
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/fendrel-bench.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
[ -f "$out/listing-1000000.txt" ] ||
  build/release/cli/fendrel-list "$out/entries-1000000.zip" > "$out/listing-1000000.txt"
[ -f "$out/one-line-50mb.txt" ] ||
  python3 -c "import sys; open(sys.argv[1], 'w').write('x' * 50_000_000)" "$out/one-line-50mb.txt"
archives=()
for input in entries-100000.zip entries-1000000.zip listing-1000000.txt one-line-50mb.txt; do
  archives+=("Z:$(realpath "$out/$input" | tr / '\\')")
done
scripts/with_display.sh bash -c '
  wineboot -i >/dev/null 2>&1 || true
  # One process per input, so that each one'"'"'s peak is its own.
  for input in "$@"; do
    for run in 1 2 3; do wine build/windows/bench/fendrel_win32_view_bench.exe "$input"; done
  done
' bash "${archives[@]}" | tee "$out/view-windows.md"
