#!/usr/bin/env bash
# fendrel-list --check as scripts use it: archives made here by Info-ZIP zip, 7-Zip, bsdtar and
# Python give no error and no warning, deep and --fast; a hostile one gives its findings in
# both forms with exit status 1; wrong usage gives 2.
set -euo pipefail
list=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/docs/deep" "$work/src/empty"
printf 'hello\n' > "$work/src/readme.txt"
printf 'more text\n' > "$work/src/docs/guide.md"
head -c 200000 /dev/urandom > "$work/src/docs/deep/noise.bin"
printf 'caf\xc3\xa9\n' > "$work/src/docs/caf$(printf '\xc3\xa9').txt"
(cd "$work/src" && zip -q -r -X "$work/info-zip.zip" . &&
 zip -q -r -X -fz "$work/info-zip-zip64.zip" . &&
 7zz a -tzip -bso0 -bsp0 "$work/7zz.zip" . >/dev/null &&
 bsdtar --format zip -cf "$work/bsdtar.zip" . &&
 bsdtar --format zip --options zip:compression=store -cf "$work/bsdtar-stored.zip" . &&
 bsdtar --format zip -cf - . | cat > "$work/bsdtar-stream.zip")
# Written to a pipe: data descriptors after the data.
zip -q - "$work/src/readme.txt" "$work/src/docs/guide.md" | cat > "$work/info-zip-stream.zip"
python3 - "$work" <<'PY'
import sys, zipfile
work = sys.argv[1]
with zipfile.ZipFile(f"{work}/python.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Ελληνικά/κείμενο.txt", "text")
    z.writestr("dir/", "")
    z.write(f"{work}/src/docs/deep/noise.bin", "noise.bin")
with zipfile.ZipFile(f"{work}/python-stream.zip", "w") as z:
    with z.open("streamed.txt", "w") as f:
        f.write(b"written through a stream")
# To a file that cannot seek back: data descriptors, as a web server streams an archive.
class Unseekable:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): pass
with open(f"{work}/python-unseekable.zip", "wb") as out:
    with zipfile.ZipFile(Unseekable(out), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("one.txt", "first " * 50)
        z.write(f"{work}/src/docs/deep/noise.bin", "noise.bin")
PY
for archive in "$work"/*.zip; do
  for mode in "" --fast; do
    if ! out=$("$list" --check $mode "$archive"); then
      fail "$(basename "$archive") $mode: exit status not 0"
    fi
    if grep -qvE ': [0-9]+ entr(y|ies) checked, 0 errors, 0 warnings' <<<"$out"; then
      fail "$(basename "$archive") $mode gives findings:"
      echo "$out"
    fi
  done
done

# A name that climbs out, and a duplicate: findings in both forms, exit status 1.
python3 - "$work/hostile.zip" <<'PY'
import sys, zipfile, warnings
warnings.simplefilter("ignore")
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("../evil.sh", "#!/bin/sh\n")
    z.writestr("a.txt", "one")
    z.writestr("a.txt", "two")
PY
status=0
out=$("$list" --check "$work/hostile.zip") || status=$?
[ "$status" = 1 ] || fail "hostile archive: exit status $status, not 1"
grep -qx "error path.parent $work/hostile.zip\\\\../evil.sh: .*" <<<"$out" || fail "no path.parent line: $out"
grep -qx "error dup.exact $work/hostile.zip\\\\a.txt: the same name as entry 1.*" <<<"$out" ||
  fail "no dup.exact line: $out"
grep -qx "$work/hostile.zip: 3 entries checked, 2 errors, 0 warnings, 0 notes" <<<"$out" ||
  fail "no summary: $out"
json=$("$list" --check --json "$work/hostile.zip" /nonexistent.zip 2>/dev/null || true)
python3 - "$json" <<'PY' || failed=1
import json, sys
lines = [json.loads(l) for l in sys.argv[1].splitlines()]
kinds = [l["type"] for l in lines]
assert kinds == ["finding", "finding", "check", "error"], kinds
assert lines[0]["id"] == "path.parent" and lines[0]["entry"] == 0 and lines[0]["severity"] == "error", lines[0]
assert lines[1]["name"] == "a.txt" and lines[1]["entry"] == 2, lines[1]
assert lines[2] == {"type": "check", "archive": lines[2]["archive"], "entries": 3, "errors": 2, "warnings": 0}, lines[2]
PY

for wrong in "--fast $work/hostile.zip" "--check -l $work/hostile.zip" "--check --max-ratio x $work/hostile.zip"; do
  status=0
  "$list" $wrong >/dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "$wrong: exit status $status, not 2"
done
exit $failed
