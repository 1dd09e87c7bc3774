#!/usr/bin/env bash
# Cross-builds the 64-bit Windows executables and runs their tests under Wine in a fresh,
# temporary Wine prefix: the unit tests (Windows-only cases included) and fendrel-list.exe,
# whose output must match the Linux build's byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/fendrel-wine.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1 || true

wine build/windows/tests/fendrel_unit_tests.exe --gtest_brief=1

linux_list=build/default/cli/fendrel-list
[ -x "$linux_list" ] || { cmake --preset default >/dev/null; cmake --build --preset default --target fendrel-list; }
cd tests/data
expected=$("../../$linux_list" *.zip)
actual=$(wine ../../build/windows/cli/fendrel-list.exe *.zip)
if [ "$expected" != "$actual" ]; then
  echo "fendrel-list.exe lists the test archives differently from the Linux build:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "fendrel-list.exe: same listing as the Linux build for $(ls *.zip | wc -l) archives"
