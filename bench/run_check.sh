#!/usr/bin/env bash
# Times fendrel-list --check (deep, --fast, --json) and --json against the plain listing of the same archive,
# 1,000,000 entries by default, warm, with hyperfine: names in plain ASCII, and Russian names
# in code page 866 without the UTF-8 flag (bytes that are not UTF-8, which the check also reads
# as other readers do). Counts each one's instructions with callgrind on a tenth of the entries
# (the machine's load does not change them) and measures peak memory. Results go to
# bench/out/check.md. Usage: bench/run_check.sh [entries]
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-1000000}
tenth=$((n / 10))

scripts/setup.sh bench
command -v valgrind >/dev/null || { apt-get update -qq && apt-get install -y -qq valgrind >/dev/null; }
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list >/dev/null

out=bench/out
mkdir -p "$out"
list=$PWD/build/release/cli/fendrel-list
for size in "$n" "$tenth"; do
  [ -f "$out/entries-$size.zip" ] || python3 bench/make_archives.py "$out" "$size"
  [ -f "$out/legacy-$size.zip" ] || python3 bench/make_archives.py --cp866 "$out" "$size"
done
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/refs:/ {gsub(",", "", $NF); print $NF}'
}
: > "$out/check.md"
for kind in entries legacy; do
  archive=$out/$kind-$n.zip
  small=$out/$kind-$tenth.zip
  hyperfine -N --warmup 2 --runs 11 --output=null --export-markdown "$out/check-time.md" \
    -n "fendrel-list" "$list $archive" \
    -n "fendrel-list --check --fast" "$list --check --fast $archive" \
    -n "fendrel-list --check" "$list --check $archive" \
    -n "fendrel-list --check --json" "$list --check --json $archive" \
    -n "fendrel-list --json" "$list --json $archive"
  plain=$(instructions "$list" "$small")
  fast=$(instructions "$list" --check --fast "$small")
  deep=$(instructions "$list" --check "$small")
  checkJson=$(instructions "$list" --check --json "$small")
  json=$(instructions "$list" --json "$small")
  ratio() { awk -v a="$1" -v b="$plain" 'BEGIN { printf "%.2f", a / b }'; }
  {
    echo "### fendrel-list --check, $n entries, $kind names ($(stat -c %s "$archive") bytes)"
    echo
    cat "$out/check-time.md"
    echo
    echo "| Command | Peak memory (KiB) | Instructions, $tenth entries | Relative |"
    echo "|:---|---:|---:|---:|"
    echo "| fendrel-list | $(peak "$list" "$archive") | $plain | 1.00 |"
    echo "| fendrel-list --check --fast | $(peak "$list" --check --fast "$archive") | $fast | $(ratio "$fast") |"
    echo "| fendrel-list --check | $(peak "$list" --check "$archive") | $deep | $(ratio "$deep") |"
    echo "| fendrel-list --check --json | $(peak "$list" --check --json "$archive") | $checkJson | $(ratio "$checkJson") |"
    echo "| fendrel-list --json | $(peak "$list" --json "$archive") | $json | $(ratio "$json") |"
    echo
  } >> "$out/check.md"
done
cat "$out/check.md"
