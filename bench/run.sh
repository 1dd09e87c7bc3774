#!/usr/bin/env bash
# Times fendrel-list against other ZIP listers on archives of 10,000, 100,000 and 1,000,000
# entries, side by side with hyperfine, and measures peak memory with /usr/bin/time -v.
# Results go to bench/out/results.md. Usage: bench/run.sh [sizes...]
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)

scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list fendrel_view_bench >/dev/null

out=bench/out
mkdir -p "$out"
list=$PWD/build/release/cli/fendrel-list
results=$out/results.md
: > "$results"
for n in "${sizes[@]}"; do
  archive=$out/entries-$n.zip
  [ -f "$archive" ] || python3 bench/make_archives.py "$out" "$n"
  runs=10
  [ "$n" -ge 1000000 ] && runs=3
  hyperfine -N --warmup 1 --runs "$runs" --output=null --export-markdown "$out/time-$n.md" \
    -n fendrel-list "$list $archive" \
    -n "unzip -Z1" "unzip -Z1 $archive" \
    -n "bsdtar -tf" "bsdtar -tf $archive" \
    -n "7zz l -ba" "7zz l -ba $archive" \
    -n "python zipfile" "python3 -c 'import sys,zipfile; zipfile.ZipFile(sys.argv[1]).namelist()' $archive"
  {
    echo "### $n entries ($(stat -c %s "$archive") bytes)"
    echo
    cat "$out/time-$n.md"
    echo
    echo "| Command | Peak memory (KiB) |"
    echo "|:---|---:|"
    peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
    echo "| fendrel-list | $(peak "$list" "$archive") |"
    echo "| unzip -Z1 | $(peak unzip -Z1 "$archive") |"
    echo "| bsdtar -tf | $(peak bsdtar -tf "$archive") |"
    echo "| 7zz l -ba | $(peak 7zz l -ba "$archive") |"
    echo "| python zipfile | $(peak python3 -c 'import sys,zipfile; zipfile.ZipFile(sys.argv[1]).namelist()' "$archive") |"
    echo
  } >> "$results"
done
cat "$results"
