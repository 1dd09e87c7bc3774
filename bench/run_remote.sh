#!/usr/bin/env bash
# fendrel-list on an archive served by nginx over loopback (http and https), beside the same
# archive on disk: the plain listing and the check, timed with hyperfine, and for each the
# requests the server answered and the bytes it sent, from its access log, against the size of
# the central directory; and the peak memory of each form over http beside the disk's.
# 1,000,000 entries by default. Results go to bench/out/remote.md.
# Usage: bench/run_remote.sh [ENTRIES]
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${1:-1000000}
scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list >/dev/null
out=bench/out
mkdir -p "$out"
[ -f "$out/entries-$entries.zip" ] || python3 bench/make_archives.py "$out" "$entries"
export FENDREL_BENCH_ARCHIVE
FENDREL_BENCH_ARCHIVE=$(realpath "$out/entries-$entries.zip")
export FENDREL_BENCH_OUT
FENDREL_BENCH_OUT=$(realpath "$out")

python3 tests/remote/web_server.py bash -c '
  set -euo pipefail
  list=build/release/cli/fendrel-list
  archive=$FENDREL_BENCH_ARCHIVE
  name=$(basename "$archive")
  ln -s "$archive" "$FENDREL_TEST_WWW/$name"
  http=$FENDREL_TEST_HTTP/files/$name
  https=$FENDREL_TEST_HTTPS/files/$name
  export SSL_CERT_FILE=$FENDREL_TEST_CA
  # The same bytes out, the path aside.
  for form in "" "--check --fast" --check; do
    cmp -s <("$list" $form "$archive" | sed "s|$archive|ADDRESS|g") \
           <("$list" $form "$http" | sed "s|$http|ADDRESS|g") ||
      { echo "fendrel-list $form: not the same output over http" >&2; exit 1; }
  done
  directory=$(python3 -c "import sys, zipfile, os; z = zipfile.ZipFile(sys.argv[1]); print(os.path.getsize(sys.argv[1]) - z.start_dir)" "$archive")
  table=$FENDREL_BENCH_OUT/remote-table.md
  {
    echo "### $name: the listing and the check, on disk and over loopback"
    echo
    for form in "" "--check --fast" --check; do
      hyperfine -N --warmup 2 --runs 10 --output=pipe --export-markdown "$table" \
        -n "fendrel-list $form (disk)" "$list $form $archive" \
        -n "fendrel-list $form (http)" "$list $form $http" \
        -n "fendrel-list $form (https)" "$list $form $https" >/dev/null 2>&1
      cat "$table"
      echo
    done
    echo "### What the server sent (central directory: $directory bytes)"
    echo
    echo "| Command | Requests | Bytes sent | Beyond the directory |"
    echo "|:---|---:|---:|---:|"
    for form in "" "--check --fast" --check; do
      start=$(wc -l < "$FENDREL_TEST_LOG")
      "$list" $form "$http" > /dev/null
      tail -n +"$((start + 1))" "$FENDREL_TEST_LOG" | awk -v form="fendrel-list $form (http)" -v dir="$directory" \
        "{ n++; sent += \$3 } END { printf \"| %s | %d | %d | %d |\\n\", form, n, sent, sent - dir }"
    done
    echo
    echo "### Peak memory over http, and on disk beside it"
    echo
    echo "| Form | Disk (KiB) | http (KiB) | Requests |"
    echo "|:---|---:|---:|---:|"
    for form in "" -l --json -0 "--check --fast" --check; do
      disk=$(/usr/bin/time -v "$list" $form "$archive" 2>&1 >/dev/null | awk -F": " "/Maximum resident/ {print \$2}")
      start=$(wc -l < "$FENDREL_TEST_LOG")
      remote=$(/usr/bin/time -v "$list" $form "$http" 2>&1 >/dev/null | awk -F": " "/Maximum resident/ {print \$2}")
      requests=$(($(wc -l < "$FENDREL_TEST_LOG") - start))
      echo "| fendrel-list $form | $disk | $remote | $requests |"
    done
  } | tee "$FENDREL_BENCH_OUT/remote.md"
'
