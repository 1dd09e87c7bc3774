#!/usr/bin/env bash
# The pre-commit hook of .pre-commit-hooks.yaml, as a user's repository takes it: a throw-away
# git repository whose .pre-commit-config.yaml names this checkout and its HEAD. Committing a
# zip with a "../" entry fails the hook; a clean zip passes, and a warning passes unless
# --fail-on warn is given. Offline: pre-commit clones the checkout from the disk.
# Usage: pre_commit_hook.sh SOURCE_DIR FOLDER_OF_FENDREL_LIST
set -euo pipefail
source_dir=$(realpath "$1")
export PATH="$(realpath "$2"):$PATH"
if ! command -v pre-commit >/dev/null; then
  echo "pre-commit is not installed: the hook's test is left out"
  exit 0
fi
rev=$(git -C "$source_dir" rev-parse HEAD)
if ! git -C "$source_dir" cat-file -e "$rev:.pre-commit-hooks.yaml" 2>/dev/null; then
  echo "HEAD has no .pre-commit-hooks.yaml yet (commit it): the hook's test is left out"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PRE_COMMIT_HOME=$work/cache HOME=$work/home
mkdir -p "$HOME"
git config --global user.email test@fendrel.example
git config --global user.name "Fendrel test"
git config --global init.defaultBranch main
# pre-commit clones the hook repository; this one belongs to another user in CI.
git config --global --add safe.directory '*'
repo=$work/repo
git init -q "$repo"
cd "$repo"
write_config() {
  cat > .pre-commit-config.yaml <<CONFIG
repos:
  - repo: $source_dir
    rev: $rev
    hooks:
      - id: fendrel-check
        args: [$1]
CONFIG
}
write_config ""
git add .pre-commit-config.yaml
git commit -q -m config --no-verify
pre-commit install -f >/dev/null

python3 - <<'PY'
import zipfile
with zipfile.ZipFile("clean.zip", "w") as z:
    z.writestr("docs/readme.txt", "fine")
with zipfile.ZipFile("climbs.zip", "w") as z:
    z.writestr("../outside.txt", "climbs out")
with zipfile.ZipFile("warns.zip", "w") as z:
    z.writestr("a.txt", "one")
    z.writestr("A.txt", "other")
PY
failures=0
commit() {  # FILE WANTED_STATUS
  git add "$1"
  local status=0
  git commit -q -m "add $1" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne "$2" ]; then
    echo "pre_commit_hook: committing $1 gave status $status, not $2:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
  [ "$status" -eq 0 ] || git reset -q HEAD "$1"
}
commit clean.zip 0
commit climbs.zip 1
grep -q "path.parent" "$work/out" || { echo "pre_commit_hook: the failure does not name path.parent"; failures=$((failures + 1)); }
commit warns.zip 0
grep -q "dup.case" "$work/out" || { echo "pre_commit_hook: the warning is not shown"; failures=$((failures + 1)); }
git rm -q --cached warns.zip >/dev/null 2>&1 || true
git commit -q -m "drop warns.zip" --no-verify >/dev/null 2>&1 || true
write_config "--fail-on, warn"
git add .pre-commit-config.yaml
git commit -q -m "warnings fail" --no-verify
commit warns.zip 1
echo "pre_commit_hook: $((4 - failures)) of 4 commits as expected"
[ "$failures" -eq 0 ]
