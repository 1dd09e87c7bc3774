#!/usr/bin/env bash
# fendrel-list at the machine's limit, side by side with an earlier commit's (BEFORE, by default
# the commit before the listing kept no entries): the plain listing against unzip -Z1 and cat of
# the same archive, its forms and the check against the plain listing, and an archive of long
# names in a legacy code page with three extra blocks per header. Output goes through a pipe, as
# a script reads it. Results go to bench/out/listing.md. Usage: bench/run_listing.sh [BEFORE]
set -euo pipefail
cd "$(dirname "$0")/.."
before_rev=${1:-9762318}
scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list >/dev/null

out=bench/out
mkdir -p "$out"
[ -f "$out/entries-1000000.zip" ] || python3 bench/make_archives.py "$out" 1000000
[ -f "$out/rich-1000000.zip" ] || python3 bench/make_archives.py --rich "$out" 1000000

# The earlier commit, built apart in a worktree of its own.
before_src=build/bench-before-src
before=build/bench-before/cli/fendrel-list
if [ ! -x "$before" ] || [ "$(cat build/bench-before/rev 2>/dev/null)" != "$before_rev" ]; then
  git worktree remove --force "$before_src" 2>/dev/null || rm -rf "$before_src"
  git worktree add --detach "$before_src" "$before_rev" >/dev/null
  cmake -S "$before_src" -B build/bench-before -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DFENDREL_BUILD_TESTS=OFF -DFENDREL_BUILD_APP=OFF >/dev/null
  cmake --build build/bench-before --target fendrel-list >/dev/null
  echo "$before_rev" > build/bench-before/rev
fi
list=build/release/cli/fendrel-list
plain=$out/entries-1000000.zip
rich=$out/rich-1000000.zip

for form in "" --long --json -0 "--check --fast" --check; do
  # shellcheck disable=SC2086 # the form is one or two words
  cmp -s <("$before" $form "$plain") <("$list" $form "$plain") ||
    { echo "fendrel-list $form: not the same bytes as $before_rev's" >&2; exit 1; }
done
cmp -s <("$before" "$rich") <("$list" "$rich") ||
  { echo "fendrel-list: not the same lines as $before_rev's on $rich" >&2; exit 1; }

table=$out/listing-table.md
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
# hyperfine's table for the commands given (NAME COMMAND pairs), after the runs and warm-ups.
timed() {
  local runs=$1 warmups=$2
  shift 2
  local named=()
  while [ $# -gt 0 ]; do
    named+=(-n "$1" "$2")
    shift 2
  done
  hyperfine -N --warmup "$warmups" --runs "$runs" --output=pipe --export-markdown "$table" \
    "${named[@]}" >/dev/null 2>&1
  cat "$table"
  echo
}
# The listing beside the earlier one and cat of the archive, then unzip, which takes seconds a
# run: three of them.
against_others() {
  timed "$1" 1 "fendrel-list ($before_rev)" "$before $2" "fendrel-list" "$list $2" "cat" "cat $2"
  timed 3 1 "unzip -Z1" "unzip -Z1 $2"
}
results=$out/listing.md
{
  echo "### 1,000,000 entries ($(stat -c %s "$plain") bytes), output through a pipe"
  echo
  against_others 20 "$plain"
  timed 15 2 "fendrel-list" "$list $plain" \
    "fendrel-list --long" "$list --long $plain" \
    "fendrel-list --json" "$list --json $plain" \
    "fendrel-list -0" "$list -0 $plain" \
    "fendrel-list --check --fast" "$list --check --fast $plain" \
    "fendrel-list --check" "$list --check $plain" \
    "fendrel-list --json ($before_rev)" "$before --json $plain" \
    "fendrel-list --check --fast ($before_rev)" "$before --check --fast $plain" \
    "fendrel-list --check ($before_rev)" "$before --check $plain"
  echo "### 1,000,000 long names in code page 866, three extra blocks each ($(stat -c %s "$rich") bytes)"
  echo
  against_others 10 "$rich"
  echo "| Peak memory (KiB) | $before_rev | now |"
  echo "|:---|---:|---:|"
  for form in "" --json "--check --fast" --check; do
    # shellcheck disable=SC2086
    echo "| fendrel-list $form | $(peak "$before" $form "$plain") | $(peak "$list" $form "$plain") |"
  done
  echo "| fendrel-list, long names | $(peak "$before" "$rich") | $(peak "$list" "$rich") |"
} > "$results"
cat "$results"
