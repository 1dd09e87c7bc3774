#!/usr/bin/env bash
# Builds every package from the tree into build/packages/:
#   fendrel_<version>_amd64.deb     the Debian package (CPack), built with Debian's hardening flags
#   fendrel-<version>-win64.msi     the per-user Windows installer (wixl)
#   fendrel-<version>-win64.zip     the portable Windows programs
# The version is the CMake project's. Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh package
out=$root/build/packages
rm -rf "$out"
mkdir -p "$out"

step() { printf '\n--- %s\n' "$*"; }

step "the Debian package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/package-linux -G Ninja -DCMAKE_BUILD_TYPE=Release -DFENDREL_BUILD_TESTS=OFF \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build/package-linux -j "$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package-linux/CMakeCache.txt)
(cd build/package-linux && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"

step "the Windows programs"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target fendrel fendrel-list
stage=$root/build/package-windows/fendrel-$version-win64
rm -rf "$root/build/package-windows"
mkdir -p "$stage"
for program in build/windows/win32/fendrel.exe build/windows/cli/fendrel-list.exe; do
  x86_64-w64-mingw32-strip -o "$stage/$(basename "$program")" "$program"
done
# Text files with Windows line ends, which Notepad shows as lines.
sed 's/$/\r/' LICENSE > "$stage/LICENSE.txt"
sed 's/$/\r/' README.md > "$stage/README.txt"

step "the portable zip"
# -X: no extra attributes, so the same programs give the same zip.
(cd "$stage/.." && zip -q -r -X "$out/fendrel-$version-win64.zip" "fendrel-$version-win64")

step "the Windows installer"
# wixl takes the files' paths relative to where it runs.
(cd "$stage" && wixl -a x64 -D "Version=$version" -D SourceDir=. \
  -o "$out/fendrel-$version-win64.msi" "$root/resources/windows/fendrel.wxs")

ls -l "$out"
