#!/usr/bin/env bash
# fendrel's arguments: --help and --version answer on standard output with no display at all,
# and Qt's own options reach Qt: with -platform offscreen and no display the window starts (and
# is still running when the timeout ends it) instead of aborting for want of a display.
set -euo pipefail
program=$1
failed=0
fail() { echo "$*"; failed=1; }
quiet() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
out=$(quiet "$program" --version) || fail "--version: status $?"
[[ $out == "fendrel "* ]] || fail "--version wrote: $out"
out=$(quiet "$program" --help) || fail "--help: status $?"
[[ $out == "Usage: fendrel "* ]] || fail "--help wrote: $out"
status=0
quiet timeout 3 "$program" -platform offscreen >/dev/null 2>&1 || status=$?
[ "$status" = 124 ] || fail "-platform offscreen did not reach Qt: status $status"
exit "$failed"
