#!/usr/bin/env bash
# The same commit, in two folders of different names and packaged at different times, gives the
# same .deb, MSI and portable zip, byte for byte. The first build is this tree's own (when the
# tree is the commit as it stands; its build folders are warm), the other a clone beside it; on
# a difference it shows where: diffoscope when it is installed, otherwise the first differing
# member. Usage: scripts/test_reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
commit=$(git rev-parse HEAD)
work=$(mktemp -d /tmp/fendrel-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH  # each build takes it from the commit

packages_of() {  # FOLDER: builds the commit there, into FOLDER/build/packages
  local folder=$1
  git clone -q --no-local "$root" "$folder"
  git -C "$folder" checkout -q "$commit"
  echo "building the packages in $folder"
  (cd "$folder" && scripts/package.sh >"$folder.log" 2>&1) || { cat "$folder.log"; exit 1; }
}

# Only a clean tree is the commit: otherwise both builds are clones.
if [ -z "$(git status --porcelain --untracked-files=no)" ]; then
  echo "building the packages in $root"
  scripts/package.sh >"$work/this-tree.log" 2>&1 || { cat "$work/this-tree.log"; exit 1; }
  first=$root/build/packages
else
  packages_of "$work/one"
  first=$work/one/build/packages
fi
packages_of "$work/a-folder-of-another-name"
second=$work/a-folder-of-another-name/build/packages

first_difference() {  # A B: the first member that differs, by the package's own tools
  local a=$1 b=$2
  case "$a" in
    *.deb)
      diff <(dpkg-deb -c "$a" | awk '{print $1, $3, $4, $5, $6}') \
           <(dpkg-deb -c "$b" | awk '{print $1, $3, $4, $5, $6}') | head -20 || true
      mkdir -p "$work/a" "$work/b"
      dpkg-deb -x "$a" "$work/a" && dpkg-deb -x "$b" "$work/b"
      diff -r -q "$work/a" "$work/b" | head -5 || true
      ;;
    *.zip)
      diff <(unzip -Z -v "$a" | grep -vE '^(Archive|  There is no zipfile comment)') \
           <(unzip -Z -v "$b" | grep -vE '^(Archive|  There is no zipfile comment)') | head -30 || true
      ;;
  esac
  cmp "$a" "$b" | head -1 || true
}

differ=0
for a in "$first"/*.deb "$first"/*.msi "$first"/*.zip; do
  b=$second/$(basename "$a")
  if cmp -s "$a" "$b"; then
    echo "the same: $(basename "$a") ($(sha256sum <"$a" | cut -c1-16)...)"
    continue
  fi
  differ=1
  echo "DIFFERENT: $(basename "$a")"
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$a" "$b" | head -80 || true
  else
    first_difference "$a" "$b"
  fi
done
[ "$differ" -eq 0 ] || { echo "test_reproducible.sh: the same commit gave other packages" >&2; exit 1; }
echo "one commit, two folders, two times: the same .deb, MSI and zip"
