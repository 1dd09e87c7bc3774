#!/usr/bin/env bash
# Runs a command on a virtual X display (Xvfb, 1280x800 at 96 dpi) with a small window manager
# (openbox), as a desktop would give it: focus follows the windows, and closing one is quick.
# Without a manager nothing activates a window, so no widget ever gets the keyboard: the
# script fails at once when openbox does not come up, instead of running the command anyway.
# When the command fails, the manager's state and the active window are printed after it.
# xvfb-run -a takes the first display number without a lock file; one whose server is still
# going away, or that another run takes at the same moment, leaves a display that never
# answers. Then the script starts again on another number, a few times.
# Usage: scripts/with_display.sh COMMAND [ARGS...]
set -euo pipefail
readonly no_display=75
# The inner script leaves this mark when it gives a display up: xvfb-run's own exit status may
# then be its clean-up's rather than the script's.
retry_mark=$(mktemp -u /tmp/fendrel-display-retry.XXXXXX)
export FENDREL_DISPLAY_RETRY=$retry_mark
for attempt in 1 2 3 4 5; do
  status=0
  xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" bash -c '
  # The server answers before anything else is started on it.
  answered=false
  for _ in $(seq 100); do
    if xprop -root >/dev/null 2>&1; then answered=true; break; fi
    sleep 0.1
  done
  if ! $answered; then
    echo "with_display.sh: the X server on $DISPLAY did not answer; trying another display" >&2
    touch "$FENDREL_DISPLAY_RETRY"
    exit '"$no_display"'
  fi
  log=$(mktemp /tmp/fendrel-openbox.XXXXXX)
  trap "rm -f \"\$log\"" EXIT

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
    if kill -0 "$manager" 2>/dev/null; then echo "openbox: running (pid $manager, state $(ps -o stat= -p "$manager"))";
    else echo "openbox: not running"; fi
    xprop -root _NET_SUPPORTING_WM_CHECK _NET_ACTIVE_WINDOW 2>&1 | sed "s/^/root: /"
    local active
    active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n "s/.*window id # //p")
    if [ -n "$active" ] && [ "$active" != 0x0 ]; then
      xprop -id "$active" WM_NAME _NET_WM_PID 2>&1 | sed "s/^/active window: /"
    fi
    echo "openbox said:"; sed "s/^/  /" "$log"
    echo "---"
  }

  openbox --sm-disable >"$log" 2>&1 &
  manager=$!
  up=false
  for _ in $(seq 100); do
    kill -0 "$manager" 2>/dev/null || break
    if manager_up; then up=true; break; fi
    sleep 0.1
  done
  if ! $up && ! kill -0 "$manager" 2>/dev/null && grep -q "Failed to open the display" "$log"; then
    # Seen under load on a display whose server answered a moment before: another one.
    echo "with_display.sh: openbox could not open $DISPLAY; trying another display" >&2
    touch "$FENDREL_DISPLAY_RETRY"
    exit '"$no_display"'
  fi
  if ! $up; then
    echo "with_display.sh: the window manager (openbox) did not come up on $DISPLAY (waited up to 10 s):" \
         "windows would never be activated, so the command was not run" >&2
    state >&2
    exit 70
  fi
  sleep 0.5  # the manager names itself a moment before it manages windows

  status=0
  "$@" || status=$?
  if [ "$status" -ne 0 ]; then state >&2; fi
  kill "$manager" 2>/dev/null || true
  exit "$status"' bash "$@" || status=$?
  if [ "$status" -ne "$no_display" ] && [ ! -e "$retry_mark" ]; then exit "$status"; fi
  rm -f "$retry_mark"
  sleep "$attempt"
done
echo "with_display.sh: no X display could be had in 5 tries" >&2
exit 70
