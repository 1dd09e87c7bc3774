#!/usr/bin/env bash
# Times fendrel-list on an archive built to be slow (thousands of Unicode path blocks beside
# names of 64 KiB in every header) against a plain archive of the same size. Results go to
# bench/out/hostile.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list >/dev/null

out=bench/out
mkdir -p "$out"
python3 bench/make_hostile.py "$out"
list=build/release/cli/fendrel-list
hyperfine -N --warmup 2 --runs 20 --output=null --export-markdown "$out/hostile.md" \
  -n "plain, $(stat -c %s "$out/plain-same-size.zip") bytes" "$list $out/plain-same-size.zip" \
  -n "Unicode path blocks, $(stat -c %s "$out/unicode-path-blocks.zip") bytes" \
  "$list $out/unicode-path-blocks.zip"
cat "$out/hostile.md"
