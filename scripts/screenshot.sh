#!/usr/bin/env bash
# Starts the program under a virtual display and saves a screenshot of the screen.
# Usage: scripts/screenshot.sh OUT.png [seconds-to-wait] [command-to-run-while-shown]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshot.png}
wait=${2:-3}
for p in xvfb xauth x11-apps imagemagick xdotool; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null; }
done
program=${FENDREL_PROGRAM:-build/default/qt/fendrel}
xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" bash -c "
  '$program' &
  pid=\$!
  sleep $wait
  ${3:-true}
  sleep 1
  import -window root '$out'
  kill \$pid
"
echo "saved $out"
