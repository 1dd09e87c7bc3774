#!/usr/bin/env bash
# Starts the program on a virtual display with a window manager and saves a screenshot.
# Usage: scripts/screenshot.sh [--windows] OUT.png [seconds-to-wait] [command-to-run-while-shown]
#   --windows: fendrel.exe under Wine (in a prefix of its own) instead of the Qt window.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=false
if [ "${1:-}" = --windows ]; then
  windows=true
  shift
fi
out=${1:-build/screenshot.png}
wait=${2:-3}
scripts/setup.sh test
if $windows; then
  program=${FENDREL_PROGRAM:-wine build/windows/win32/fendrel.exe}
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d /tmp/fendrel-shot.XXXXXX)
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
  wait=$((wait + 6))  # a new prefix takes a few seconds to start
else
  program=${FENDREL_PROGRAM:-build/default/qt/fendrel}
fi
scripts/with_display.sh bash -c "
  $program &
  pid=\$!
  sleep $wait
  ${3:-true}
  sleep 1
  import -window root '$out'
  kill \$pid 2>/dev/null || true
"
echo "saved $out"
