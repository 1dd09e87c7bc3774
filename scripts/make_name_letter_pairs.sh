#!/usr/bin/env bash
# Writes names/name_letter_pairs.inc anew from Debian's hunspell dictionaries and ICU's exemplar
# letters (libicu-dev); installs the dictionaries when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dictionaries
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
g++ -std=c++20 -O1 -I. -o "$tool/make_name_exemplars" scripts/make_name_exemplars.cpp \
  text/code_page_facts.cpp -licui18n -licuuc
python3 scripts/make_name_letter_pairs.py "$tool/make_name_exemplars"
echo "wrote names/name_letter_pairs.inc"
