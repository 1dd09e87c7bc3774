#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Fendrel need, when missing.
# Usage: scripts/setup.sh [run|test|bench|package|dictionaries]
#   run: what the program needs; test: what every test needs; bench: that and the tools the
#   benchmarks compare with or time with; package: that and what builds and checks the packages;
#   dictionaries: the word lists that scripts/make_name_letter_pairs.py counts letter pairs in.
set -euo pipefail

purpose=${1:-test}
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libicu-dev libcurl4-openssl-dev python3 gzip)
if [ "$purpose" != run ]; then
  packages+=(googletest libgtest-dev clang clang-format clang-tidy libclang-rt-14-dev xvfb xauth zip unzip 7zip
             libarchive-tools python3 g++-mingw-w64-x86-64-posix wine wine64 openbox
             x11-apps x11-utils imagemagick xdotool dbus at-spi2-core python3-pyatspi
             nginx-light openssl fonts-wqy-microhei)
fi
if [ "$purpose" = dictionaries ]; then
  packages=(python3 g++ libicu-dev hunspell-tools hunspell-en-us hunspell-de-de hunspell-fr hunspell-es hunspell-pt-pt hunspell-it
            hunspell-nl hunspell-sv hunspell-da hunspell-no hunspell-is hunspell-ca hunspell-pl
            hunspell-cs hunspell-sk hunspell-hu hunspell-ro hunspell-hr hunspell-sl hunspell-lt
            hunspell-lv myspell-et hunspell-tr hunspell-el hunspell-ru hunspell-uk hunspell-be
            hunspell-bg hunspell-sr hunspell-he hunspell-ar myspell-fa hunspell-th hunspell-vi)
fi
if [ "$purpose" = bench ]; then
  packages+=(hyperfine time)
fi
if [ "$purpose" = test ] || [ "$purpose" = package ]; then
  packages+=(dpkg-dev file lintian desktop-file-utils appstream wixl msitools gzip python3-olefile
             bash-completion zsh fish python3-pexpect pre-commit git)
fi
# The SARIF validator comes from the npm registry; Debian's npm where the machine has none.
if [ "$purpose" = test ] && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

# Microsoft's SARIF validator, at the version and the checksums its lock file pins (npm ci
# refuses a package whose hash differs); its install script only marks the program executable,
# which is done here instead of running it.
install_sarif_validator() {
  local folder
  folder="$(cd "$(dirname "$0")/.." && pwd)/tests/cli/sarif"
  local program="$folder/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool"
  [ -x "$program" ] && return 0
  echo "setup: installing the SARIF validator (@microsoft/sarif-multitool) from the npm registry"
  (cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
  chmod u+x "$program"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  [ "$purpose" = test ] && install_sarif_validator
  exit 0
fi

echo "setup: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
# Given on the command, as sudo drops what the environment holds.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
[ "$purpose" = test ] && install_sarif_validator
exit 0
