#!/usr/bin/env bash
# Sets up, builds and starts the Fendrel window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
# The program alone: the tests' GoogleTest is not among what "run" installs.
cmake --preset release -DFENDREL_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release --target fendrel

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "fendrel: no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Start it from a desktop session, or under a virtual one: xvfb-run build/release/qt/fendrel" >&2
  exit 1
fi
exec build/release/qt/fendrel
