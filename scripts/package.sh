#!/usr/bin/env bash
# Builds every package from the tree into build/packages/:
#   fendrel_<version>_amd64.deb     the Debian package (CPack), built with Debian's hardening flags
#   fendrel-<version>-win64.msi     the per-user Windows installer (wixl)
#   fendrel-<version>-win64.zip     the portable Windows programs
# The version is the CMake project's. One commit gives the same bytes wherever and whenever it
# is built: every time stamp is the commit's (SOURCE_DATE_EPOCH, from git when not set), no
# path of the build machine gets into a program, and every file list is sorted.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh package
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "package.sh: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# rcc stamps each resource with a time: the commit's too.
export QT_RCC_SOURCE_DATE_OVERRIDE=$SOURCE_DATE_EPOCH
# Time stamps in zip entries are local times.
export TZ=UTC LC_ALL=C.UTF-8
out=$root/build/packages
rm -rf "$out"
mkdir -p "$out"

step() { printf '\n--- %s\n' "$*"; }

step "the Debian package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/package-linux -G Ninja -DCMAKE_BUILD_TYPE=Release -DFENDREL_BUILD_TESTS=OFF \
  -DFENDREL_REPRODUCIBLE=ON \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
# rcc stamps the resources with SOURCE_DATE_EPOCH, but reruns only when they change: a build
# folder used for an earlier commit would keep that commit's time.
rm -f build/package-linux/qt/*_autogen/*/qrc_*.cpp
cmake --build build/package-linux -j "$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package-linux/CMakeCache.txt)
(cd build/package-linux && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"

step "the Windows programs"
cmake --preset windows -B build/package-windows-build -DFENDREL_REPRODUCIBLE=ON >/dev/null
cmake --build build/package-windows-build -j "$(nproc)" --target fendrel fendrel-list
stage=$root/build/package-windows/fendrel-$version-win64
rm -rf "$root/build/package-windows"
mkdir -p "$stage"
for program in build/package-windows-build/win32/fendrel.exe build/package-windows-build/cli/fendrel-list.exe; do
  x86_64-w64-mingw32-strip -o "$stage/$(basename "$program")" "$program"
done
# Text files with Windows line ends, which Notepad shows as lines.
sed 's/$/\r/' LICENSE > "$stage/LICENSE.txt"
# The user's guide, not the developers' README.
sed 's/$/\r/' resources/windows/README.txt > "$stage/README.txt"
# The zip and the MSI's cabinet take the files' times.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

step "the portable zip"
# -X: no extra attributes (owners, Unix times); the names sorted, not in the folder's order.
(cd "$stage/.." && find "fendrel-$version-win64" | sort | zip -q -X -@ "$out/fendrel-$version-win64.zip")

step "the Windows installer"
# The product code follows from the version, so that each version is one product and
# MajorUpgrade replaces the one before; the package code from the version and the commit.
upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' resources/windows/fendrel.wxs)
codes=$(python3 - "$upgrade_code" "$version" "$(git rev-parse HEAD 2>/dev/null || echo "$SOURCE_DATE_EPOCH")" <<'PY'
import sys, uuid
upgrade_code, version, commit = sys.argv[1:]
space = uuid.UUID(upgrade_code)
print(str(uuid.uuid5(space, "product " + version)).upper(),
      str(uuid.uuid5(space, "package " + version + " " + commit)).upper())
PY
)
read -r product_code package_code <<<"$codes"
# wixl takes the files' paths relative to where it runs.
(cd "$stage" && wixl -a x64 -D "Version=$version" -D SourceDir=. -D "ProductCode=$product_code" \
  -o "$out/fendrel-$version-win64.msi" "$root/resources/windows/fendrel.wxs")
# fendrel-list on the user's PATH: HKCU\Environment gets the folder at the end of what PATH
# holds ("[~];"), and loses it again on removal ("=-"). wixl (0.101) knows no Environment
# element, so the table and its two actions are added to the database it made.
tables=$(mktemp -d)
printf 'Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\n' \
  > "$tables/Environment.idt"
printf 'PathEntry\t=-PATH\t[~];[INSTALLDIR]\tPrograms\n' >> "$tables/Environment.idt"
msiinfo export "$out/fendrel-$version-win64.msi" InstallExecuteSequence > "$tables/InstallExecuteSequence.idt"
printf 'RemoveEnvironmentStrings\t\t3300\nWriteEnvironmentStrings\t\t5200\n' \
  >> "$tables/InstallExecuteSequence.idt"
msibuild "$out/fendrel-$version-win64.msi" -i "$tables/Environment.idt" \
  -i "$tables/InstallExecuteSequence.idt"
rm -rf "$tables"
# wixl (0.101) draws the package code at random and stamps the summary with the clock.
/usr/bin/python3 scripts/msi_stamps.py "$out/fendrel-$version-win64.msi" "$package_code" "$SOURCE_DATE_EPOCH"

ls -l "$out"
