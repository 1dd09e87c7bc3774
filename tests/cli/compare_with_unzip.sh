#!/usr/bin/env bash
# fendrel-list must list every real archive in tests/data exactly as Info-ZIP's `unzip -Z1`
# names its entries, each line prefixed by the archive's path and "\", then the total.
set -euo pipefail
list=$1
data=$2
failed=0
for archive in "$data"/*.zip; do
  expected=$( { unzip -Z1 "$archive" | sed "s|^|$archive\\\\|"; echo "Total: $(unzip -Z1 "$archive" | wc -l)"; } )
  actual=$("$list" "$archive")
  if [ "$expected" != "$actual" ]; then
    echo "differs from unzip -Z1: $archive"
    diff <(echo "$expected") <(echo "$actual") || true
    failed=1
  fi
done
# Several archives in one run, a failure in the middle reported and passed over.
if out=$("$list" "$data/python-utf8.zip" /nonexistent.zip "$data/python-zip64.zip" 2>/tmp/fendrel-list-err.$$); then
  echo "exit status 0 despite a failed archive"; failed=1
fi
grep -qx 'Unable to open file "/nonexistent.zip"' /tmp/fendrel-list-err.$$ || { echo "no open error"; failed=1; }
[ "$(grep -c '^Total: 3$' <<<"$out")" = 2 ] || { echo "listing after the failure missing"; failed=1; }
rm -f /tmp/fendrel-list-err.$$
exit $failed
