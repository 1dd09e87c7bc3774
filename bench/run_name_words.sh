#!/usr/bin/env bash
# How often single short Latin names are read in their own page: samples words of Debian's
# hunspell dictionaries (installed when missing) whose bytes a double-byte page also decodes,
# and reads each alone. Results go to bench/out/name-words.txt.
# Usage: bench/run_name_words.sh [words per page and language]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dictionaries
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel_name_words_bench >/dev/null
mkdir -p bench/out
python3 bench/make_name_words.py bench/out/name-words.tsv "${1:-500}"
build/release/bench/fendrel_name_words_bench bench/out/name-words.tsv -v | tee bench/out/name-words.txt
