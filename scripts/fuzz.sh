#!/usr/bin/env bash
# Builds the fuzz target and runs it for a bounded time, seeded with the test fixtures and the
# real archives in tests/data: the examination for the time given, the archive check for half
# of it, what a web server says of the parts it sends for a tenth of it, and the directory's
# walk over a server whose answers the fuzzer scripts for a quarter of it, and the listing with
# inner archives, seeded with archives of archives, for a quarter of it.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

corpus=build/fuzz/corpus
mkdir -p "$corpus"
cp tests/data/*.zip "$corpus"/ 2>/dev/null || true
# The unit tests write each byte-exact fixture of theirs into this folder when asked.
if [ -x build/default/tests/fendrel_unit_tests ]; then
  FENDREL_FUZZ_SEEDS="$corpus" build/default/tests/fendrel_unit_tests \
    --gtest_filter='ExamineTest.ArchivesFromTheBuilder:Crafted/ArchiveCheckTest.*' >/dev/null
fi
build/fuzz/fuzz/fuzz_examine -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
  -max_len=200000 -print_final_stats=1 "$corpus" 2>&1 | tail -n 15
# A copy of the corpus: each target adds what it finds to its own.
check_corpus=build/fuzz/check-corpus
mkdir -p "$check_corpus"
cp "$corpus"/* "$check_corpus"/
build/fuzz/fuzz/fuzz_check -max_total_time="$((seconds / 2))" -timeout=5 -rss_limit_mb=1024 \
  -max_len=200000 -print_final_stats=1 "$check_corpus" 2>&1 | tail -n 15
# A server's answer: a Content-Range line, then a multipart body with boundary "B".
answer_corpus=build/fuzz/answer-corpus
mkdir -p "$answer_corpus"
printf 'bytes 0-4/100\n\r\n--B\r\nContent-Range: bytes 0-4/100\r\n\r\nabcde\r\n--B--\r\n' \
  > "$answer_corpus/two-lines"
build/fuzz/fuzz/fuzz_http_answer -max_total_time="$((seconds / 10 + 1))" -timeout=5 \
  -rss_limit_mb=1024 -print_final_stats=1 "$answer_corpus" 2>&1 | tail -n 5
# The remote walk: each small real archive behind an honest server (kept and streamed, listed
# and checked) and behind one that lies.
remote_corpus=build/fuzz/remote-corpus
mkdir -p "$remote_corpus"
for archive in tests/data/*.zip; do
  [ "$(stat -c %s "$archive")" -le 150000 ] || continue
  name=$(basename "$archive")
  for options in 00 01 03 07; do
    { printf "\\x00\\x$options"; cat "$archive"; } > "$remote_corpus/$name-$options"
  done
  { printf '\x05\x00\x16\x0b\x29\x0f\x01'; cat "$archive"; } > "$remote_corpus/$name-lies"
done
build/fuzz/fuzz/fuzz_remote_walk -max_total_time="$((seconds / 4 + 1))" -timeout=5 \
  -rss_limit_mb=1024 -max_len=200000 -print_final_stats=1 "$remote_corpus" 2>&1 | tail -n 5
# Archives inside archives: the nested listing's fixtures, each a seed of its own.
nested_corpus=build/fuzz/nested-corpus
mkdir -p "$nested_corpus"
cp "$corpus"/* "$nested_corpus"/
if [ -x build/default/tests/fendrel_unit_tests ]; then
  FENDREL_FUZZ_SEEDS="$nested_corpus" build/default/tests/fendrel_unit_tests \
    --gtest_filter='NestedListingTest.InnerArchivesFollowTheirEntries' >/dev/null
fi
build/fuzz/fuzz/fuzz_nested -max_total_time="$((seconds / 4 + 1))" -timeout=5 \
  -rss_limit_mb=1024 -max_len=200000 -print_final_stats=1 "$nested_corpus" 2>&1 | tail -n 5
