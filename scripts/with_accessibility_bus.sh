#!/usr/bin/env bash
# Runs a command with an AT-SPI bus of its own, as a desktop with a screen reader gives one:
# a D-Bus session, the accessibility bus launched at once, and Qt's bridge told to stay on.
# Usage: scripts/with_accessibility_bus.sh COMMAND [ARGS...]   (on an X display)
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
if ! command -v dbus-run-session >/dev/null || [ ! -x "$launcher" ]; then
  echo "with_accessibility_bus.sh: no D-Bus or AT-SPI here (dbus, at-spi2-core); running without" >&2
  exec "$@"
fi
exec dbus-run-session -- bash -c '
  "$0" --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  sleep 1  # the bus registers itself a moment after start
  status=0
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" || status=$?
  kill "$launcher" 2>/dev/null || true
  exit "$status"' "$launcher" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
