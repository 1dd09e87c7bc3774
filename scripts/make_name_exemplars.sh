#!/usr/bin/env bash
# Writes names/name_exemplars.inc anew from ICU's locale data (libicu-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
# The pages and the locales whose letters they take come from the code-page table.
g++ -std=c++20 -O1 -I. -o "$tool/make_name_exemplars" scripts/make_name_exemplars.cpp \
  text/code_page_facts.cpp -licui18n -licuuc
"$tool/make_name_exemplars" > names/name_exemplars.inc
echo "wrote names/name_exemplars.inc"
