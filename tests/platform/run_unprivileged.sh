#!/usr/bin/env bash
# Runs a test command as the unprivileged user nobody when started as root; otherwise there is
# nothing to add to the ordinary run, which already is unprivileged.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the ordinary run covers the unprivileged cases"
  exit 0
fi
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
# The build may lie in a folder nobody may not enter (a root's home): run a copy from /tmp.
if ! "${as_nobody[@]}" test -x "$1"; then
  copy=$(mktemp -d)
  trap 'rm -rf "$copy"' EXIT
  cp "$1" "$copy/"
  chmod 755 "$copy" "$copy/$(basename "$1")"
  set -- "$copy/$(basename "$1")" "${@:2}"
fi
"${as_nobody[@]}" "$@"
