#!/usr/bin/env bash
# Times fendrel-list on 1,000,000 entries whose names are plain ASCII, on as many whose names
# are Russian in code page 866 without the UTF-8 flag, and on their twin in UTF-8, side by side, warm, with hyperfine, and
# counts each one's instructions (callgrind, on a tenth of the entries, which does not depend
# on the machine's load) and peak memory. Results go to bench/out/code-pages.md.
# Usage: bench/run_code_pages.sh [entries]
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
  [ -f "$out/utf8-$size.zip" ] || python3 bench/make_archives.py --utf8 "$out" "$size"
done
hyperfine -N --warmup 3 --runs 20 --output=pipe --export-markdown "$out/code-pages-time.md" \
  -n "ASCII names" "$list $out/entries-$n.zip" \
  -n "the same names in UTF-8" "$list $out/utf8-$n.zip" \
  -n "code page 866 names" "$list $out/legacy-$n.zip"
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/refs:/ {gsub(",", "", $NF); print $NF}'
}
{
  echo "### fendrel-list, ASCII names and code page 866 names ($n entries)"
  echo
  cat "$out/code-pages-time.md"
  echo
  echo "| Names | Peak memory (KiB) | Instructions, $tenth entries |"
  echo "|:---|---:|---:|"
  echo "| ASCII | $(peak "$list" "$out/entries-$n.zip") | $(instructions "$list" "$out/entries-$tenth.zip") |"
  echo "| UTF-8 | $(peak "$list" "$out/utf8-$n.zip") | $(instructions "$list" "$out/utf8-$tenth.zip") |"
  echo "| code page 866 | $(peak "$list" "$out/legacy-$n.zip") | $(instructions "$list" "$out/legacy-$tenth.zip") |"
} > "$out/code-pages.md"
cat "$out/code-pages.md"
