#!/usr/bin/env bash
# fendrel-list must list every real archive in tests/data exactly as Info-ZIP's `unzip -Z1`
# names its entries, each line prefixed by the archive's path and "\", then the total. It must
# also keep one entry to a line whatever the names hold, and never lose output silently.
set -euo pipefail
list=$1
data=$2
failed=0
fail() { echo "$*"; failed=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
if out=$("$list" "$data/python-utf8.zip" /nonexistent.zip "$data/python-zip64.zip" 2>"$work/err"); then
  fail "exit status 0 despite a failed archive"
fi
grep -qx 'fendrel-list: Unable to open file "/nonexistent.zip": No such file or directory' "$work/err" ||
  fail "no open error with its reason: $(cat "$work/err")"
[ "$(grep -c '^Total: 3$' <<<"$out")" = 2 ] || fail "listing after the failure missing"

# Standard input and a pipe are read whole: the same lines, their path as given.
expected=$("$list" "$data/python-utf8.zip")
[ "$("$list" - < "$data/python-utf8.zip")" = "${expected//$data\/python-utf8.zip/-}" ] ||
  fail "- from a redirected file"
[ "$(cat "$data/python-utf8.zip" | "$list" -)" = "${expected//$data\/python-utf8.zip/-}" ] ||
  fail "- from a pipe"
[ "$(cat "$data/python-utf8.zip" | "$list" /dev/stdin)" = "${expected//$data\/python-utf8.zip//dev/stdin}" ] ||
  fail "/dev/stdin from a pipe"

# A failure to open says who and why, on standard error and in JSON's error object.
"$list" "$work" 2>"$work/err" && fail "a folder listed"
grep -qx "fendrel-list: Unable to open file \"$work\": Is a directory" "$work/err" ||
  fail "a folder's error: $(cat "$work/err")"
json=$("$list" --json /nonexistent.zip 2>/dev/null || true)
grep -q '"reason":"No such file or directory"' <<<"$json" || fail "no reason in JSON's error: $json"

# Names with line breaks, an escape sequence and DEL: one line each, as control pictures; the
# same for a path inside an error message. --raw keeps the bytes.
python3 - "$work/ctl.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for name in ["a\nTotal: 999", "b\rc", "\x1b]0;title\x07", "d\x7fe"]:
        z.writestr(zipfile.ZipInfo(name), b"")
PY
"$list" "$work/ctl.zip" > "$work/visible"
[ "$(wc -l < "$work/visible")" = 5 ] || fail "names with control characters took $(wc -l < "$work/visible") lines"
printf '%s\n' "$work/ctl.zip\\a␊Total: 999" "$work/ctl.zip\\b␍c" "$work/ctl.zip\\␛]0;title␇" \
  "$work/ctl.zip\\d␡e" "Total: 4" | cmp -s - "$work/visible" || fail "control pictures: $(cat -v "$work/visible")"
"$list" --raw "$work/ctl.zip" | cmp -s - <(printf '%s\\%s\n' "$work/ctl.zip" "a" && printf 'Total: 999\n' &&
  printf '%s\\b\rc\n%s\\\033]0;title\007\n%s\\d\177e\nTotal: 4\n' "$work/ctl.zip" "$work/ctl.zip" "$work/ctl.zip") ||
  fail "--raw changed the names"
"$list" "$work/bad$(printf '\033')[2J.zip" 2>"$work/err" && fail "a missing archive listed"
grep -qx "fendrel-list: Unable to open file \"$work/bad␛\[2J.zip\": No such file or directory" "$work/err" ||
  fail "escape in an error message: $(cat -v "$work/err")"

# A listing that cannot be written is an error, with the reason, small or large.
if [ -w /dev/full ]; then
  for archive in "$data/python-utf8.zip" "$work/big.zip"; do
    [ -f "$archive" ] || python3 -c "
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for i in range(20000): z.writestr(zipfile.ZipInfo('entry-%06d' % i), b'')" "$archive"
    if "$list" "$archive" > /dev/full 2>"$work/err"; then fail "exit status 0 writing to /dev/full"; fi
    grep -q "No space left on device" "$work/err" || fail "no reason for the failed write: $(cat "$work/err")"
  done
else
  echo "skipped: /dev/full is not writable here"
fi
exit $failed
