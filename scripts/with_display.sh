#!/usr/bin/env bash
# Runs a command on a virtual X display (Xvfb, 1280x800 at 96 dpi) with a small window manager
# (openbox), as a desktop would give it: focus follows the windows, and closing one is quick.
# Without a manager nothing activates a window, so no widget ever gets the keyboard: the
# script fails at once when openbox does not come up, instead of running the command anyway.
# When the command fails, the manager's state and the active window are printed after it.
#
# The server picks its own free display number (-displayfd) and writes it once it accepts
# connections. Guessing a free number from the lock files, as xvfb-run -a does, races with
# other runs started at the same moment (ctest -j): under load two runs took one number, and
# the loser's clients met the winner's server and cookie. The cookie and the authority files
# live in a folder of this run's own, removed when the run ends.
# Usage: scripts/with_display.sh COMMAND [ARGS...]
set -euo pipefail

run_dir=$(mktemp -d /tmp/fendrel-display.XXXXXX)
server=""
manager=""
finish() {
  if [ -n "$manager" ]; then kill "$manager" 2>/dev/null || true; fi
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$run_dir"
}
trap finish EXIT

cookie=$(mcookie)
# The server takes every cookie its file holds, whatever display the entry names.
: >"$run_dir/server-auth"  # xauth says so when it makes the file itself
xauth -q -f "$run_dir/server-auth" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$run_dir/server-auth" -nolisten tcp -screen 0 1280x800x24 -dpi 96 \
  3>"$run_dir/number" >"$run_dir/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 300); do
  [ -s "$run_dir/number" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
number=$(tr -d '[:space:]' <"$run_dir/number")
if [ -z "$number" ]; then
  echo "with_display.sh: Xvfb did not start (waited up to 30 s):" >&2
  sed 's/^/  /' "$run_dir/xvfb.log" >&2
  exit 70
fi
export DISPLAY=":$number"
export XAUTHORITY="$run_dir/auth"
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"

# The manager is up once the window it names on the root exists and names it, and it has
# loaded its theme (openbox sets _OB_THEME late in its start, just before it manages windows).
manager_up() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n "s/.*window id # //p")
  [ -n "$id" ] && xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q "=" &&
    xprop -root _OB_THEME 2>/dev/null | grep -q "="
}
state() {
  echo "--- display $DISPLAY: window manager and focus"
  if kill -0 "$manager" 2>/dev/null; then
    echo "openbox: running (pid $manager, state $(ps -o stat= -p "$manager"))"
  else
    echo "openbox: not running"
  fi
  xprop -root _NET_SUPPORTING_WM_CHECK _NET_ACTIVE_WINDOW 2>&1 | sed "s/^/root: /"
  local active
  active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n "s/.*window id # //p")
  if [ -n "$active" ] && [ "$active" != 0x0 ]; then
    xprop -id "$active" WM_NAME _NET_WM_PID 2>&1 | sed "s/^/active window: /"
  fi
  echo "openbox said:"
  sed "s/^/  /" "$run_dir/openbox.log"
  echo "---"
}

start_manager() {
  openbox --sm-disable >>"$run_dir/openbox.log" 2>&1 &
  manager=$!
}
start_manager
up=false
starts=1
for _ in $(seq 300); do
  if ! kill -0 "$manager" 2>/dev/null; then
    # Under load (two cores, sanitizer builds, ctest -j) openbox once failed to open a display
    # the server had just announced: it is started again, a few times at most.
    [ "$starts" -lt 4 ] || break
    starts=$((starts + 1))
    sleep 0.5
    start_manager
    continue
  fi
  if manager_up; then up=true; break; fi
  sleep 0.1
done
if ! $up; then
  echo "with_display.sh: the window manager (openbox) did not come up on $DISPLAY (waited up to 30 s):" \
       "windows would never be activated, so the command was not run" >&2
  state >&2
  exit 70
fi
sleep 0.5  # the manager names itself a moment before it manages windows

status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then state >&2; fi
exit "$status"
