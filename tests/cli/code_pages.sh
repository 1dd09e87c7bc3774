#!/usr/bin/env bash
# Names that Info-ZIP zip stores as the bytes they have on disk, without the UTF-8 flag (made
# under LANG=C from files named in code pages 932 and 866, as on a Unix machine whose locale
# is KOI8-R or EUC-JP, and with Windows' own page 1252 as on Windows): every form of fendrel-list shows
# them as their characters, the raw forms keep the bytes, --code-page chooses, and a wrong
# choice is wrong usage. (7-Zip on Linux ignores -mcp and writes UTF-8 with the flag.)
set -euo pipefail
list=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_archive() {  # code page, archive, names (UTF-8) ...
  local codec=$1 archive=$2
  shift 2
  mkdir -p "$work/src-$codec"
  python3 - "$work/src-$codec" "$codec" "$@" <<'PY'
import os, sys
folder, codec = sys.argv[1], sys.argv[2]
for name in sys.argv[3:]:
    path = os.path.join(folder.encode(), name.encode(codec))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"x")
PY
  (cd "$work/src-$codec" && LANG=C LC_ALL=C zip -q -r -X -D "$archive" .)
}

check_names() {  # archive, code page's JSON name, expected UTF-8 names ... (in any order)
  local archive=$1 page=$2
  shift 2
  local expected name
  expected=$(for name in "$@"; do echo "$archive\\$name"; done | LC_ALL=C sort)
  local got
  got=$(LANG=C "$list" "$archive")
  [ "$(head -n -1 <<<"$got" | LC_ALL=C sort)" = "$expected" ] && [ "$(tail -1 <<<"$got")" = "Total: $#" ] ||
    fail "$(basename "$archive"): plain lines"$'\n'"$got"
  got=$(LANG=C "$list" --long "$archive" | head -n -1 | sed 's/^.* [-E][-D][-U][-Z] //' | LC_ALL=C sort)
  [ "$got" = "$expected" ] || fail "$(basename "$archive"): long lines"$'\n'"$got"
  got=$(LANG=C "$list" --json "$archive" | tail -1)
  grep -q "\"code_page\":\"$page\"" <<<"$got" || fail "$(basename "$archive"): JSON record $got"
  # The raw forms keep the stored bytes, which unzip -Z1 prints as they are.
  cmp -s <(LANG=C "$list" -0 "$archive" | tr '\0' '\n') <(unzip -Z1 "$archive") ||
    fail "$(basename "$archive"): -0 is not the stored bytes"
  cmp -s <(LANG=C "$list" --raw "$archive" | head -n -1) <(unzip -Z1 "$archive" | sed "s|^|$archive\\\\|") ||
    fail "$(basename "$archive"): --raw is not the stored bytes"
  LANG=C "$list" --check "$archive" | grep -q "^info name.codepage " ||
    fail "$(basename "$archive"): no name.codepage note"
}

make_archive cp932 "$work/japanese.zip" "表示.txt" "新しいフォルダ/資料.doc" "写真.jpg" "ソフト.zip"
check_names "$work/japanese.zip" cp932 "ソフト.zip" "写真.jpg" "新しいフォルダ/資料.doc" "表示.txt"
make_archive cp866 "$work/russian.zip" "Документы/Отчёт.doc" "Фотографии.jpg" "Новая папка/Список.xls"
check_names "$work/russian.zip" cp866 "Документы/Отчёт.doc" "Новая папка/Список.xls" "Фотографии.jpg"
make_archive koi8_r "$work/koi8.zip" "Документы/Отчёт.doc" "кириллица.html" "Привет мир.txt"
check_names "$work/koi8.zip" cp20866 "Документы/Отчёт.doc" "Привет мир.txt" "кириллица.html"
make_archive euc_jp "$work/euc.zip" "表示.txt" "新しいフォルダ/資料.doc" "ダウンロード.txt"
check_names "$work/euc.zip" cp20932 "ダウンロード.txt" "新しいフォルダ/資料.doc" "表示.txt"

# Every offered page's real names, as Info-ZIP on Unix stores them, are read in that page, or
# in an earlier one that reads them alike (DOS's Nordic page has its letters where 850 has).
mkdir "$work/pages"
python3 "$(dirname "$0")/make_code_page_archives.py" "$work/pages"
for archive in "$work"/pages/cp*.zip; do
  page=$(basename "$archive" .zip)
  record=$(LANG=C "$list" --json "$archive" | tail -1)
  [[ "$record" == *"\"code_page\":\"$page\""* ]] ||
    [ "$(LANG=C "$list" "$archive")" = "$(LANG=C "$list" --code-page "${page#cp}" "$archive")" ] ||
    fail "$(basename "$archive") is not read in its own page: $(LANG=C "$list" "$archive" | head -3)"
done

# A close choice names the page that came second; a clear one, or the user's, names none.
LANG=C "$list" --json "$work/pages/cp862.zip" | tail -1 |
  grep -q '"code_page":"cp862","code_page_runner_up":"cp866"}' || fail "no runner-up for cp862.zip"
for clear in "$work/pages/cp866.zip" "--code-page=862 $work/pages/cp862.zip"; do
  # shellcheck disable=SC2086 # the option and the archive are two words
  if LANG=C "$list" --json $clear | tail -1 | grep -q runner_up; then
    fail "a runner-up for $clear"
  fi
done

# The user's choice: another code page, or the bytes as UTF-8 as before.
got=$("$list" --code-page 936 "$work/japanese.zip" | grep -c '表示' || true)
[ "$got" = 0 ] || fail "--code-page 936 read the names as 932"
"$list" --json --code-page=866 "$work/russian.zip" | tail -1 | grep -q '"code_page":"cp866"' ||
  fail "--code-page=866"
"$list" --code-page utf-8 "$work/russian.zip" | grep -q $'\xef\xbf\xbd' ||
  fail "--code-page utf-8 does not show the bytes as they are"
for wrong in 1259 65000 x ""; do
  status=0
  "$list" --code-page "$wrong" "$work/russian.zip" >/dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "--code-page '$wrong' gave $status, not 2"
done
status=0
"$list" "$work/russian.zip" --code-page >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "--code-page without a value gave $status, not 2"

[ "$failed" = 0 ] && echo "the code-page names of Info-ZIP's archives list right in every form"
exit "$failed"
