#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks, every finding an error) on the sources of the core,
# fendrel-list and the Qt window, with the compile database of the default build. The Windows
# sources are left to the mingw-w64 build's warnings: Linux's database cannot compile them.
# Usage: scripts/tidy.sh (after a default build)
set -euo pipefail
cd "$(dirname "$0")/.."
database=build/default/compile_commands.json
[ -f "$database" ] || { echo "tidy: no $database: build the default preset first" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
git ls-files '*.cpp' | grep -E '^(text|platform|names|net|zip|editor|check|listing|shell|cli|qt)/' |
  grep -v '_win32\.cpp$' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p build/default --quiet >"$log" 2>&1 || true
findings=$(grep -E '(warning|error): ' "$log" | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "tidy: $(echo "$findings" | wc -l) findings"
  exit 1
fi
echo "tidy: no findings"
