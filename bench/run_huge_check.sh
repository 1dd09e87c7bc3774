#!/usr/bin/env bash
# fendrel-list --check of a hostile web server's ZIP64 directory of 4 GiB (about 73 million
# valid headers, made as they are sent), on Linux and, when the Windows build is there, under
# Wine: the peak memory stays under the check's bound of 512 MiB, and the check ends with
# check.incomplete. Results go to bench/out/huge-check.md. Usage: bench/run_huge_check.sh [MiB]
set -euo pipefail
cd "$(dirname "$0")/.."
mib=${1:-4096}
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list >/dev/null
out=bench/out
mkdir -p "$out"
export FENDREL_HUGE_MIB=$mib FENDREL_HOSTILE_MIB=$((4 * mib + 64)) FENDREL_HOSTILE_SECONDS=1800
python3 tests/remote/hostile_server.py bash -c '
  set -euo pipefail
  out=$1 mib=$2
  address="$FENDREL_TEST_HOSTILE/huge/huge.zip"
  echo "| client | directory | wall | peak memory | last finding |" > "$out/huge-check.md"
  echo "|---|---|---|---|---|" >> "$out/huge-check.md"
  # The peak of the process named, sampled every half second: under Wine the program is not
  # the child that time(1) would measure.
  run() {
    local who=$1 name=$2; shift 2
    local log
    log=$(mktemp)
    local start=$SECONDS peak=0 rss
    "$@" --check "$address" > "$log.out" 2> "$log" &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      rss=$(ps -o rss= -C "$name" | sort -n | tail -1)
      [ -n "$rss" ] && [ "$rss" -gt "$peak" ] && peak=$rss
      sleep 0.5
    done
    wait "$pid" || true
    local last
    last=$(tail -1 "$log.out" | cut -c1-90)
    echo "| $who | $mib MiB | $((SECONDS - start)) s | $peak KiB | $last |" >> "$out/huge-check.md"
    rm -f "$log" "$log.out"
  }
  run "Linux" fendrel-list build/release/cli/fendrel-list
  if [ -x build/windows/cli/fendrel-list.exe ] && command -v wine >/dev/null; then
    export WINEPREFIX WINEDEBUG=-all
    WINEPREFIX=$(mktemp -d /tmp/fendrel-wine.XXXXXX)
    wineboot -i >/dev/null 2>&1 || true
    export WINEDLLOVERRIDES="mscoree,mshtml="
    run "Wine" fendrel-list.exe wine build/windows/cli/fendrel-list.exe
    wineserver -k || true
    rm -rf "$WINEPREFIX"
  fi
' bash "$out" "$mib"
cat "$out/huge-check.md"
