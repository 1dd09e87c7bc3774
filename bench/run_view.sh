#!/usr/bin/env bash
# Times List in the real window (offscreen) from the click to a responsive window, three runs
# per input, with peak memory: archives of 100,000 and 1,000,000 entries, the 1,000,000-entry
# listing as a text file, and a 50 MB text of one line. Results go to bench/out/view.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list fendrel_view_bench >/dev/null

out=bench/out
mkdir -p "$out"
for n in 100000 1000000; do
  [ -f "$out/entries-$n.zip" ] || python3 bench/make_archives.py "$out" "$n"
done
[ -f "$out/listing-1000000.txt" ] ||
  build/release/cli/fendrel-list "$out/entries-1000000.zip" > "$out/listing-1000000.txt"
[ -f "$out/one-line-50mb.txt" ] ||
  python3 -c "import sys; open(sys.argv[1], 'w').write('x' * 50_000_000)" "$out/one-line-50mb.txt"

results=$out/view.md
{
  echo "| Input | Click to responsive window (ms) | Peak memory (KiB) |"
  echo "|:---|---:|---:|"
  for input in entries-100000.zip entries-1000000.zip listing-1000000.txt one-line-50mb.txt; do
    times=() peaks=()
    for run in 1 2 3; do
      line=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -f 'peak %M' \
               build/release/bench/fendrel_view_bench "$out/$input" 2>&1)
      times+=("$(sed -n 's/.*, \([0-9]*\) ms from the click.*/\1/p' <<<"$line")")
      peaks+=("$(sed -n 's/^peak \([0-9]*\)$/\1/p' <<<"$line")")
    done
    echo "| $input | ${times[*]} | ${peaks[*]} |"
  done
} > "$results"
cat "$results"
