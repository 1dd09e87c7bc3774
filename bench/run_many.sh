#!/usr/bin/env bash
# Times fendrel-list over 1,000 small archives behind a server that waits 50 ms before every
# answer (tests/remote/hostile_server.py's /slow-answer/), read at once in one run, against one
# run per archive one after another; with the most connections the server saw open at once
# and the run's peak memory. Results go to bench/out/many.md. Usage: bench/run_many.sh [count]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}

scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list >/dev/null
mkdir -p bench/out
python3 - "$PWD/build/release/cli/fendrel-list" "$count" > bench/out/many.md <<'RUN'
import os, subprocess, sys, time
sys.path.insert(0, "tests/remote")
from hostile_server import HostileServer
program, count = sys.argv[1], int(sys.argv[2])
with HostileServer() as hostile:
    urls = [f"{hostile.base}/slow-answer/50/a{i:05}.zip" for i in range(count)]
    listed = "".join(u + "\n" for u in urls).encode()
    hostile.most_open = 0
    start = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-v", program, "--files-from", "-"], input=listed,
                          capture_output=True, check=True)
    together = time.monotonic() - start
    peak = [l.split(": ")[1] for l in done.stderr.decode().splitlines() if "Maximum resident" in l]
    most = hostile.most_open
    start = time.monotonic()
    alone = b"".join(subprocess.run([program, u], capture_output=True, check=True).stdout
                     for u in urls)
    apart = time.monotonic() - start
    same = "yes" if alone == done.stdout else "NO"
print(f"### {count} archives behind a 50 ms wait, each listed from one request\n")
print("| Run | Wall time (s) | Connections at most | Peak memory (KiB) |")
print("|:---|---:|---:|---:|")
print(f"| `fendrel-list --files-from -`, all at once | {together:.2f} | {most} | {peak[0]} |")
print(f"| one run per archive, one after another | {apart:.2f} | 1 | |")
print(f"\nThe same bytes: {same}.")
RUN
cat bench/out/many.md
