#!/usr/bin/env bash
# Builds the packages (scripts/package.sh) and checks them as a user and a maintainer would:
# lintian with --pedantic (no error, no warning), the desktop entry and the AppStream metainfo
# validated, the .deb installed, used from /usr/bin and removed without a trace, the portable
# zip's contents, and the MSI installed, used and removed under Wine in a fresh prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/package.sh
out=$root/build/packages
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package-linux/CMakeCache.txt)
deb=$out/fendrel_${version}_amd64.deb
msi=$out/fendrel-$version-win64.msi
portable=$out/fendrel-$version-win64.zip
expected=$(cd tests/data && "$root/build/package-linux/cli/fendrel-list" python-utf8.zip)

step() { printf '\n--- %s\n' "$*"; }
fail() { echo "test_packages.sh: $*" >&2; exit 1; }

step "lintian --pedantic"
lintian --pedantic --fail-on error,warning "$deb"

step "the desktop entry and the metainfo"
desktop-file-validate resources/linux/org.fendrel.Fendrel.desktop
appstreamcli validate --no-net build/package-linux/linux/org.fendrel.Fendrel.metainfo.xml

step "the .deb installed, used and removed"
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the install is left out"
elif dpkg-query -W -f='${Status}' fendrel 2>/dev/null | grep -q 'install ok installed'; then
  echo "fendrel is installed on this machine already: the install is left out"
else
  files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$')
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
  [ "$(/usr/bin/fendrel-list --version)" = "fendrel-list $version" ] || fail "wrong version"
  [ "$(cd tests/data && /usr/bin/fendrel-list python-utf8.zip)" = "$expected" ] ||
    fail "the installed fendrel-list lists differently"
  tests/cli/completions.sh /usr/share/bash-completion/completions/fendrel-list \
    /usr/share/zsh/vendor-completions/_fendrel-list \
    /usr/share/fish/vendor_completions.d/fendrel-list.fish ||
    fail "the installed completions do not complete"
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq fendrel >/dev/null
  for file in $files; do [ ! -e "$file" ] || fail "$file is left after the removal"; done
  echo "installed, listed and removed: nothing left"
fi

step "the portable zip"
listed=$(unzip -Z1 "$portable" | sort | tr '\n' ' ')
wanted="fendrel-$version-win64/ fendrel-$version-win64/LICENSE.txt fendrel-$version-win64/README.txt fendrel-$version-win64/fendrel-list.exe fendrel-$version-win64/fendrel.exe "
[ "$listed" = "$wanted" ] || fail "the zip holds $listed"
echo "$wanted"

step "the MSI under Wine"
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/fendrel-msi.XXXXXX)
# No menu entries on the machine that runs Wine: the Start menu is the prefix's own.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1 || true
wine msiexec /i "$msi" /qn
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
home="$WINEPREFIX/drive_c/users/$user"
installed="$home/AppData/Local/Programs/Fendrel"
shortcut="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Fendrel.lnk"
for file in fendrel.exe fendrel-list.exe LICENSE.txt README.txt; do
  [ -f "$installed/$file" ] || fail "the MSI did not install $file"
done
[ -f "$shortcut" ] || fail "the MSI made no Start-menu shortcut"
user_path() { wine reg query 'HKCU\Environment' /v PATH 2>/dev/null | tr -d '\r' || true; }
grep -qi 'Programs\\Fendrel' <<<"$(user_path)" || fail "fendrel-list is not on the user's PATH: $(user_path)"
cp tests/data/python-utf8.zip "$WINEPREFIX/drive_c/"
listing=$(cd "$WINEPREFIX/drive_c" && wine "$installed/fendrel-list.exe" python-utf8.zip | tr -d '\r')
[ "$listing" = "$expected" ] || fail "the installed fendrel-list.exe lists differently: $listing"
# A registry key as text, read whole before grep looks at it: with pipefail, a grep -q that
# stops at its match can cut the query short, and the pipe then fails though the key is there.
registry() { wine reg query "$@" 2>/dev/null || true; }
{ registry 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s
  registry 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s; } > "$WINEPREFIX/programs.txt"
grep -q "DisplayName.*Fendrel" "$WINEPREFIX/programs.txt" || fail "no entry in the installed programs"
# "Open with" for .zip, and the default left to what had it.
grep -q "Fendrel.zip" <<<"$(registry 'HKCU\Software\Classes\.zip\OpenWithProgids')" ||
  fail "no Open with entry for .zip"
grep -q 'fendrel.exe" "%1"' <<<"$(registry 'HKCU\Software\Classes\Fendrel.zip\shell\open\command')" ||
  fail "the Open with command is not the program's"
if grep -q "Fendrel" <<<"$(registry 'HKCU\Software\Classes\.zip' /ve)"; then
  fail "the MSI took the default for .zip"
fi
wine msiexec /x "$msi" /qn
if wine reg query 'HKCU\Software\Classes\Fendrel.zip' >/dev/null 2>&1; then
  fail "the uninstall left the Open with entry"
fi
[ ! -e "$installed" ] || fail "the uninstall left $(ls "$installed")"
[ ! -e "$shortcut" ] || fail "the uninstall left the shortcut"
if grep -qi 'Programs\\Fendrel' <<<"$(user_path)"; then fail "the uninstall left PATH: $(user_path)"; fi
echo "installed, listed and uninstalled: nothing left"

echo
echo "all package checks passed"
