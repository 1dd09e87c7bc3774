#!/usr/bin/env bash
# Sets up, builds and runs every test: the everyday build, the sanitizer build, the Windows
# build under Wine, the packages, and a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

step() { printf '\n=== %s\n' "$*"; }

step "source formatting (.clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

step "default build and tests"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

step "clang-tidy on the sources (.clang-tidy)"
scripts/tidy.sh

step "sanitizer build and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

step "64-bit Windows build under Wine"
windows_start=$SECONDS
scripts/test_windows.sh
echo "Windows stage took $((SECONDS - windows_start)) s"

step "the packages: .deb, MSI and portable zip, built, checked, installed and removed"
scripts/test_packages.sh

step "the packages again, from a clone in another folder: the same bytes"
scripts/test_reproducible.sh

step "fuzzing the examination for ${FUZZ_SECONDS:=60} seconds, the archive check for half of that, the remote walk and the nested listing for a quarter each"
scripts/fuzz.sh "$FUZZ_SECONDS"

echo
echo "all test stages passed"
