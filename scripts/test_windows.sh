#!/usr/bin/env bash
# Cross-builds the 64-bit Windows executables and runs their tests under Wine in a fresh,
# temporary Wine prefix, on a virtual display with a window manager: the unit tests (the
# Windows-only cases included), the window tests at 96 and at 120 dpi, and fendrel-list.exe,
# whose output must match the Linux build's byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

linux_list=build/default/cli/fendrel-list
[ -x "$linux_list" ] || { cmake --preset default >/dev/null; cmake --build --preset default --target fendrel-list; }

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/fendrel-wine.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT

# Everything that shows a window runs on the display; Wine's own noise about the Z: drive,
# printed when a file dialog looks at the drives, is left out.
scripts/with_display.sh bash -c '
  set -euo pipefail
  quiet() { "$@" 2> >(grep -v "Read access denied for device" >&2); }
  wineboot -i >/dev/null 2>&1 || true
  quiet timeout 300 wine build/windows/tests/fendrel_unit_tests.exe --gtest_brief=1
  echo "window tests at 96 dpi"
  # The first run beside a web server, for List of an address in the window.
  quiet timeout 300 python3 tests/remote/web_server.py wine build/windows/tests/fendrel_win32_tests.exe --gtest_brief=1
  # The next process follows the prefix'"'"'s screen resolution.
  wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1
  wineserver -w
  echo "window tests at 120 dpi"
  FENDREL_EXPECT_PPI=120 quiet timeout 300 wine build/windows/tests/fendrel_win32_tests.exe --gtest_brief=1
  echo "the window placed whole at 144 dpi"
  wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
  wineserver -w
  FENDREL_EXPECT_PPI=144 quiet timeout 300 wine build/windows/tests/fendrel_win32_tests.exe --gtest_brief=1 \
    --gtest_filter=Win32WindowTest.TheWindowLiesWholeOnTheWorkArea
'

# Archives on a web server: plain http, and https whose certificate no authority of the system
# vouches for, which WinHTTP must refuse; then fendrel-list.exe over http against the Linux
# build's listing of the same addresses.
echo "range reading under Wine"
python3 tests/remote/web_server.py timeout 300 wine build/windows/tests/fendrel_remote_tests.exe --gtest_brief=1
python3 tests/remote/web_server.py bash -c '
  set -euo pipefail
  cp tests/data/*.zip "$FENDREL_TEST_WWW"/
  chmod 644 "$FENDREL_TEST_WWW"/*.zip
  for archive in tests/data/*.zip; do
    address="$FENDREL_TEST_HTTP/files/$(basename "$archive")"
    for form in "" --check; do
      expected=$("$0" $form "$address")
      actual=$(wine build/windows/cli/fendrel-list.exe $form "$address" | tr -d "\r")
      [ "$expected" = "$actual" ] || {
        echo "fendrel-list.exe ${form:-(plain)} lists $address otherwise than the Linux build:"
        diff <(echo "$expected") <(echo "$actual") || true
        exit 1
      }
    done
  done
  echo "fendrel-list.exe: the same listing and check over http as the Linux build"
  # The deep check of 10,000 entries from a server that sends one part a request: the local
  # headers come in long ranges, in a few requests, not one each.
  python3 - "$FENDREL_TEST_WWW/ten-thousand.zip" <<"MAKE"
import random, sys, zipfile
random.seed(3)
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for i in range(10000):
        z.writestr(f"part-{i:05}.bin", random.randbytes(2000))
MAKE
  chmod 644 "$FENDREL_TEST_WWW/ten-thousand.zip"
  address="$FENDREL_TEST_HTTP/one-range/ten-thousand.zip"
  expected=$("$0" --check "$address")
  before=$(grep -c "^/one-range/ten-thousand.zip " "$FENDREL_TEST_LOG" || true)
  actual=$(timeout 300 wine build/windows/cli/fendrel-list.exe --check "$address" | tr -d "\r")
  requests=$(( $(grep -c "^/one-range/ten-thousand.zip " "$FENDREL_TEST_LOG") - before ))
  [ "$expected" = "$actual" ] || { echo "fendrel-list.exe --check $address: not the Linux check"; exit 1; }
  [ "$requests" -le 8 ] || { echo "fendrel-list.exe --check $address: $requests requests, more than 8"; exit 1; }
  echo "fendrel-list.exe: the deep check of 10,000 entries, one part a request, in $requests requests"
' "$linux_list"
# The misbehaving server's cases, with WinHTTP as the client; hostile_listing.py names where
# Wine's WinHTTP differs.
echo "fendrel-list.exe against a misbehaving web server"
timeout 400 python3 tests/remote/hostile_listing.py wine build/windows/cli/fendrel-list.exe
echo "fendrel-list.exe with many archives at once"
timeout 400 python3 tests/remote/many_archives.py wine build/windows/cli/fendrel-list.exe

cd tests/data
expected=$("../../$linux_list" *.zip)
actual=$(wine ../../build/windows/cli/fendrel-list.exe *.zip)
if [ "$expected" != "$actual" ]; then
  echo "fendrel-list.exe lists the test archives differently from the Linux build:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "fendrel-list.exe: same listing as the Linux build for $(ls *.zip | wc -l) archives"
expected=$("../../$linux_list" --check --json *.zip)
actual=$(wine ../../build/windows/cli/fendrel-list.exe --check --json *.zip | tr -d '\r')
if [ "$expected" != "$actual" ]; then
  echo "fendrel-list.exe --check finds otherwise than the Linux build:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
# A Windows path's "\\" is a URI's "/" (here in the notification of an archive not there).
{ wine ../../build/windows/cli/fendrel-list.exe --check --sarif '..\data\missing.zip' 2>/dev/null || true; } |
  grep -q '"uri":"../data/missing.zip"' ||
  { echo "fendrel-list.exe --sarif: the archive's Windows path is no URI reference"; exit 1; }
echo "fendrel-list.exe: the same check findings as the Linux build, and SARIF locations as URIs"

# Names in each legacy code page, without the UTF-8 flag: the same names on both systems, in
# the plain and the JSON forms, with no hint from the user's code page (Linux's C locale and
# Wine's 437).
cd ../..
pages=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX" "$pages"' EXIT
python3 tests/cli/make_code_page_archives.py "$pages"
cd "$pages"
for form in "" --json; do
  expected=$(LC_ALL=C LANG=C "$OLDPWD/$linux_list" $form *.zip)
  actual=$(LC_ALL=C LANG=C wine "$OLDPWD/build/windows/cli/fendrel-list.exe" $form *.zip)
  if [ "$expected" != "$actual" ]; then
    echo "fendrel-list.exe ${form:-(plain)} reads the code-page names differently from the Linux build:"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
  fi
done
echo "fendrel-list.exe: the same names as the Linux build in $(ls *.zip | wc -l) code pages"

# Archives inside archives: the fat jar's lines and findings, the same on both systems.
python3 "$OLDPWD/tests/data/make_fat_jar.py" fat.zip
for form in --nested "--nested --json" "--nested --check --json"; do
  expected=$("$OLDPWD/$linux_list" $form fat.zip 2>/dev/null || true)
  actual=$(wine "$OLDPWD/build/windows/cli/fendrel-list.exe" $form fat.zip 2>/dev/null | tr -d '\r' || true)
  if [ -z "$expected" ] || [ "$expected" != "$actual" ]; then
    echo "fendrel-list.exe $form lists the fat jar differently from the Linux build:"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
  fi
done
echo "fendrel-list.exe: the same nested listing and check of a fat jar as the Linux build"
