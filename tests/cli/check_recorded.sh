#!/usr/bin/env bash
# fendrel-list --check, deep and --fast, on real names in every legacy code page (as Info-ZIP
# stores them) and on the archives of real writers: the JSON lines it writes, in order, against
# those recorded in tests/cli/recorded_checks.jsonl. FENDREL_RECORD_FINDINGS=1 writes the file
# anew. Usage: check_recorded.sh FENDREL-LIST
set -euo pipefail
list=$1
here=$(cd "$(dirname "$0")" && pwd)
recorded=$here/recorded_checks.jsonl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_code_page_archives.py" "$work"
cp "$here"/../data/*.zip "$work"/
cd "$work"
for archive in $(ls *.zip | sort); do
  for mode in "" --fast; do
    "$list" --check --json $mode "$archive" || [ $? = 1 ]
  done
done > told.jsonl
if [ -n "${FENDREL_RECORD_FINDINGS:-}" ]; then
  cp told.jsonl "$recorded"
  echo "recorded $recorded"
  exit 0
fi
diff -u "$recorded" told.jsonl && echo "the check tells what was recorded"
