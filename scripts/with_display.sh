#!/usr/bin/env bash
# Runs a command on a virtual X display (Xvfb, 1280x800 at 96 dpi) with a small window manager
# (openbox), as a desktop would give it: focus follows the windows, and closing one is quick.
# Usage: scripts/with_display.sh COMMAND [ARGS...]
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" bash -c '
  openbox >/dev/null 2>&1 &
  manager=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  sleep 0.5  # the manager names itself a moment before it manages windows
  "$@"
  status=$?
  kill $manager 2>/dev/null || true
  exit $status' bash "$@"
