#!/usr/bin/env bash
# fendrel-list's completions, as each shell loads them: bash's through Debian's bash-completion
# (Tab after "--code-page " offers 932, after "--ch" offers --check, an archive comes before
# another file), zsh's and fish's loaded without error, fish's offering the same.
# Usage: completions.sh BASH_FILE ZSH_FILE FISH_FILE
# A shell that is not installed is said and left out.
set -euo pipefail
bash_file=$(realpath "$1") zsh_file=$(realpath "$2") fish_file=$(realpath "$3")
failures=0
fail() { echo "completions: $*"; failures=$((failures + 1)); }

if [ -f /usr/share/bash-completion/bash_completion ]; then
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
  touch "$folder/b-notes.txt" "$folder/a-archive.zip"
  offered() {
    # The words typed so far, the last one being completed; prints what Tab offers.
    bash --norc --noprofile -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"; shift
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
      COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _fendrel_list fendrel-list "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_file" "$@"
  }
  # Each answer is taken whole before grep reads it: with pipefail, a grep -q that stops at its
  # match would make the pipe's writer fail.
  pages=$(offered fendrel-list --code-page "")
  for page in 932 865 869; do
    grep -qx "$page" <<<"$pages" || fail "bash: --code-page offers no $page"
  done
  grep -qx auto <<<"$pages" || fail "bash: --code-page offers no auto"
  grep -qx -- --check <<<"$(offered fendrel-list --ch)" || fail "bash: --ch offers no --check"
  files=$(cd "$folder" && offered fendrel-list "")
  [ "$(head -n 1 <<<"$files")" = a-archive.zip ] || fail "bash: the archive is not offered first"
  grep -qx http:// <<<"$(offered fendrel-list htt)" || fail "bash: htt offers no http://"
  echo "bash: completes options, code pages, archives and addresses"
else
  echo "bash-completion is not installed: bash's completion left out"
fi

if command -v zsh >/dev/null; then
  zsh -n "$zsh_file" || fail "zsh: the file does not parse"
  zsh -f -c "fpath=($(dirname "$zsh_file") \$fpath); autoload -U compinit; compinit -u -D;
             [[ \${_comps[fendrel-list]} == _fendrel-list ]]" ||
    fail "zsh: compinit does not take the completion"
  echo "zsh: loads"
else
  echo "zsh is not installed: its completion left out"
fi

if command -v fish >/dev/null; then
  fish -n "$fish_file" || fail "fish: the file does not parse"
  fish_pages=$(fish --no-config -c "source $fish_file; complete -C 'fendrel-list --code-page '")
  for page in 932 865 869; do
    grep -q "^$page" <<<"$fish_pages" || fail "fish: --code-page offers no $page"
  done
  grep -q '^--check' <<<"$(fish --no-config -c "source $fish_file; complete -C 'fendrel-list --ch'")" ||
    fail "fish: --ch offers no --check"
  echo "fish: loads and completes"
else
  echo "fish is not installed: its completion left out"
fi
[ "$failures" -eq 0 ]
