#!/usr/bin/env bash
# Runs a test command with FENDREL_SMALL_FS naming a folder on a 256 KiB tmpfs, mounted in a
# mount namespace of its own (a user namespace too when not root). Where the system allows no
# such namespace, the test runs without it and skips, saying so.
set -euo pipefail
if unshare -rm true 2>/dev/null; then
  exec unshare -rm bash -c 'folder=$(mktemp -d) && mount -t tmpfs -o size=256k fendrel "$folder" &&
    FENDREL_SMALL_FS=$folder "$@"' bash "$@"
fi
echo "no mount namespace can be made here: the full-filesystem case is skipped"
exec "$@"
