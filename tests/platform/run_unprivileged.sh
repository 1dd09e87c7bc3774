#!/usr/bin/env bash
# Runs a test command as the unprivileged user nobody when started as root; otherwise there is
# nothing to add to the ordinary run, which already is unprivileged.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the ordinary run covers the unprivileged cases"
  exit 0
fi
exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
