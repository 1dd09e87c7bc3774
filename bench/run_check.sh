#!/usr/bin/env bash
# Times fendrel-list --check (deep and --fast) against the plain listing of the same archive,
# 1,000,000 entries by default, warm, with hyperfine, and measures each one's peak memory.
# Results go to bench/out/check.md. Usage: bench/run_check.sh [entries]
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-1000000}

scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list >/dev/null

out=bench/out
mkdir -p "$out"
list=$PWD/build/release/cli/fendrel-list
archive=$out/entries-$n.zip
[ -f "$archive" ] || python3 bench/make_archives.py "$out" "$n"
hyperfine -N --warmup 2 --runs 10 --output=null --export-markdown "$out/check-time.md" \
  -n "fendrel-list" "$list $archive" \
  -n "fendrel-list --check --fast" "$list --check --fast $archive" \
  -n "fendrel-list --check" "$list --check $archive"
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
{
  echo "### fendrel-list --check, $n entries ($(stat -c %s "$archive") bytes)"
  echo
  cat "$out/check-time.md"
  echo
  echo "| Command | Peak memory (KiB) |"
  echo "|:---|---:|"
  echo "| fendrel-list | $(peak "$list" "$archive") |"
  echo "| fendrel-list --check --fast | $(peak "$list" --check --fast "$archive") |"
  echo "| fendrel-list --check | $(peak "$list" --check "$archive") |"
} > "$out/check.md"
cat "$out/check.md"
