#!/usr/bin/env bash
# Makes the small real archives in this folder with real tools. They are committed; run this
# only to make them anew (needs zip, 7zz and python3).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/docs/deep" "$work/src/empty"
printf 'hello\n' > "$work/src/readme.txt"
printf 'more text\n' > "$work/src/docs/guide.md"
head -c 3000 /dev/zero > "$work/src/docs/deep/zeros.bin"

rm -f info-zip-comment.zip info-zip-zip64.zip 7zz-utf8.zip python-utf8.zip python-zip64.zip
# Info-ZIP with an archive comment.
(cd "$work/src" && zip -q -r -X - readme.txt docs empty | cat > "$work/c.zip" &&
 echo "A comment written by zip -z" | zip -q -z "$work/c.zip")
cp "$work/c.zip" info-zip-comment.zip
# Info-ZIP forced to ZIP64 (-fz): ZIP64 end record, locator and extra blocks.
(cd "$work/src" && zip -q -r -X -fz "$work/z.zip" readme.txt docs)
cp "$work/z.zip" info-zip-zip64.zip
# 7-Zip with UTF-8 names.
mkdir -p "$work/u/ünïcødé"
printf 'x' > "$work/u/ünïcødé/naïve café.txt"
printf 'y' > "$work/u/日本語.txt"
(cd "$work/u" && 7zz a -tzip -bso0 -bsp0 "$work/u.zip" . >/dev/null)
cp "$work/u.zip" 7zz-utf8.zip
# Python's zipfile: UTF-8 names, and ZIP64 records forced by a low threshold.
python3 - <<'PY'
import zipfile
with zipfile.ZipFile("python-utf8.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Ελληνικά/κείμενο.txt", "text")
    z.writestr("plain.txt", "plain")
    z.writestr("dir/", "")
zipfile.ZIP64_LIMIT = 1
with zipfile.ZipFile("python-zip64.zip", "w", zipfile.ZIP_STORED, allowZip64=True) as z:
    for i in range(3):
        z.writestr(f"part{i}.txt", "x" * (10 + i))
PY
