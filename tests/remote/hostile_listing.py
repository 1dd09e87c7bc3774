#!/usr/bin/env python3
"""fendrel-list against a misbehaving web server (hostile_server.py): every case ends in time
with its own message, or lists the archive right; nothing is listed from a swapped file or a
redirect to another scheme.

Usage: hostile_listing.py FENDREL_LIST [WRAPPER...]
WRAPPER runs the program (wine for fendrel-list.exe). Prints one line per failure, exits 1 if
there is any. The cases run side by side: the slow ones take the stall limit (30 s) each.

A case that is about time is held to the program's own limit that ends it, plus a margin for a
busy machine; the limits are read from where the program keeps them, so that they are never a
guess about how fast this machine is. A case that is about what is listed or refused is not
timed: how long a listing takes is the benchmarks' business, and a run that hangs is still
killed.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostile_server import ARCHIVE, HostileServer  # noqa: E402

STALLED = "The server's answer stalled"
HEAD_LATE = "The server's answer stalled: its status line and headers were not in within"
TAIL_LATE = "The server's answer stalled: it did not end within"
OTHER_SCHEME = "A redirect to something other than http or https was refused"
CHANGED = "The archive changed on the server while it was being read"
TOO_MUCH = "The server's answer carried more than"
TWO_LENGTHS = "The server's answer gave two different lengths (Content-Length)"


def program_limits():
    """THttpLimits' seconds in net/http_request.h: {"connect": 15, "stall": 30, ...}."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(root, "net", "http_request.h"), encoding="utf-8") as f:
        return {name: int(value) for name, value in re.findall(r"int (\w+)Seconds = (\d+);",
                                                               f.read())}


LIMITS = program_limits()
# What a machine with every core busy adds to a limit: starting the program (Wine's start in
# a prefix shared by a dozen runs at once is the slowest part) and ending it.
MARGIN = 30
STALL = LIMITS["stall"] + MARGIN  # the progress rule: 4 KiB in each window
HEAD = LIMITS["head"] + MARGIN    # the deadlines of the headers and of the answer's end
UNTIMED = None
# A run that is not about time and still has not ended has hung.
HUNG = 300


# Where Wine's WinHTTP is not Windows' (README, "Archives on a web server"): the run still ends
# with status 1, in the time given, but with WinHTTP's own refusal.
WINE = {
    # A status line without its phrase and interim answers are refused (system error 12152).
    "interim/x.zip": (1, "", UNTIMED),
    "no-reason/x.zip": (1, "", UNTIMED),
    # Headers without end are cut short, and trailers refused, by Wine itself, which may then
    # take the rest for a body: the deadlines or the progress rule end them if Wine does not.
    "endless-head/x.zip": (1, "", STALL),
    "trailers/x.zip": (1, "", STALL),
    "chunk-ext/x.zip": (1, "", STALL),
    # Wine holds a chunk's last bytes back until what follows the chunk comes, so the body
    # never ends for the end's deadline to start: the progress rule ends it.
    "no-last-chunk/x.zip": (1, "", STALL),
}


def flat_memory(program, hostile, most_kib):
    """A directory of 64 MiB of valid headers is listed whole within most_kib at the peak, as any
    directory is (32 MiB; under Wine, whose own part is counted, 300 MB), in a few requests,
    none of them past the file's end."""
    child = subprocess.Popen([*program, f"{hostile.base}/huge/x.zip"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    killer = threading.Timer(HUNG, child.kill)
    killer.start()
    _, status, usage = os.wait4(child.pid, 0)
    killer.cancel()
    err = child.stderr.read().decode(errors="replace").strip()
    problems = []
    if os.waitstatus_to_exitcode(status) != 0:
        problems.append(f"status {os.waitstatus_to_exitcode(status)}: {err}")
    if usage.ru_maxrss > most_kib and not os.environ.get("FENDREL_SANITIZED"):
        problems.append(f"peak memory {usage.ru_maxrss} KiB, more than {most_kib} KiB")
    requests = hostile.log.count("/huge/x.zip")
    if requests > 8:
        problems.append(f"{requests} requests, more than 8")
    if hostile.past_end:
        problems.append(f"{hostile.past_end} ranges past the end of the file")
    return [f"plain huge/x.zip: {p}" for p in problems]


def cases(base):
    def redirect(target):
        return "redirect/" + urllib.parse.quote(target, safe="") + "/x.zip"

    host = base.split("//", 1)[1]
    listed = (0, "")
    return [
        # path, forms, (status, what standard error holds), most seconds (UNTIMED: not a case
        # about time)
        ("good/x.zip", [[], ["--check"], ["--json"]], listed, UNTIMED),
        # A broken header in a streamed directory is told at once, though the server then
        # holds the request open without a byte: before the progress rule could end it.
        ("corrupt-silent/x.zip", [[]], (1, "Corrupt ZIP file"), LIMITS["stall"]),
        ("trickle/4/x.zip", [[]], (1, STALLED), STALL),
        ("trickle/64/x.zip", [["--check"]], (1, STALLED), STALL),
        # Headers that trickle, and a kept-alive connection that never answers again, miss the
        # headers' deadline, which comes before the progress rule's window ends.
        ("trickle-head/2/x.zip", [[]], (1, HEAD_LATE), HEAD),
        ("later-silent/x.zip", [[]], (1, HEAD_LATE), HEAD),
        ("endless-head/x.zip", [[], ["--json"]], (1, TOO_MUCH), HEAD),
        ("trailers/x.zip", [[], ["--check"]], (1, TOO_MUCH), HEAD),
        ("chunk-ext/x.zip", [[]], (1, TOO_MUCH), STALL),
        # Headers past the cap, which Wine's WinHTTP takes, and two lengths, the first of
        # which it takes: refused at once, the same on both systems.
        ("big-head/x.zip", [[]], (1, TOO_MUCH), UNTIMED),
        ("two-lengths/x.zip", [[], ["--check"]], (1, TWO_LENGTHS), UNTIMED),
        # The parts asked for came whole, but the answer never ends: its end's deadline.
        ("no-last-chunk/x.zip", [[]], (1, TAIL_LATE), HEAD),
        (redirect(f"ftp://{host}/good/x.zip"), [[], ["--check"]], (1, OTHER_SCHEME), UNTIMED),
        (redirect("file:///etc/passwd.zip"), [[]], (1, OTHER_SCHEME), UNTIMED),
        (redirect(f"gopher://{host}/good/x.zip"), [[]], (1, OTHER_SCHEME), UNTIMED),
        (redirect(f"dict://{host}/good/x.zip"), [["--json"]], (1, OTHER_SCHEME), UNTIMED),
        (redirect("data:application/zip;base64,UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==.zip"), [[]],
         (1, OTHER_SCHEME), UNTIMED),
        (redirect("/good/a b.zip"), [[]], listed, UNTIMED),
        (redirect("../../good/x.zip"), [[]], listed, UNTIMED),
        ("weak-swap/plain/x.zip", [[]], (1, CHANGED), UNTIMED),
        ("weak-swap/check/x.zip", [["--check"]], (1, CHANGED), UNTIMED),
        ("weak-swap/json/x.zip", [["--json"]], (1, CHANGED), UNTIMED),
        ("bare-swap/plain/x.zip", [[]], (1, CHANGED), UNTIMED),
        ("bare-swap/check/x.zip", [["--check"]], (1, CHANGED), UNTIMED),
        ("lm-swap/x.zip", [[]], (1, CHANGED), UNTIMED),
        ("coalesce/x.zip", [["--check"]], listed, UNTIMED),
        ("lying-size/x.zip", [[]], listed, UNTIMED),
        ("interim/x.zip", [[], ["--check"]], listed, UNTIMED),
        ("no-reason/x.zip", [[]], listed, UNTIMED),
    ]


def main():
    program = sys.argv[1:]
    # FENDREL_VERBOSE=1 prints each run's time, to see how near its limit a machine comes.
    verbose = os.environ.get("FENDREL_VERBOSE") == "1"
    failures = []
    lock = threading.Lock()
    with tempfile.TemporaryDirectory() as folder:
        local = os.path.join(folder, "x.zip")
        with open(local, "wb") as f:
            f.write(ARCHIVE)
        # Under Wine the file is named as Windows sees it.
        if "wine" in os.path.basename(program[0]):
            local = "Z:" + local.replace("/", "\\")
        expected = {}
        for form in ([], ["--check"], ["--json"]):
            expected[tuple(form)] = subprocess.run(
                [*program, *form, local], capture_output=True, check=True).stdout

        with HostileServer() as hostile:
            # At most a few runs at once, so that a slow machine's load is no case's failure
            # (the slow cases, which mostly wait, go first).
            slots = threading.Semaphore(12)

            def run(path, form, want, most):
                with slots:
                    check(path, form, want, most)

            def check(path, form, want, most):
                url = f"{hostile.base}/{path}"
                start = time.monotonic()
                guard = HUNG if most is UNTIMED else most + MARGIN
                try:
                    done = subprocess.run([*program, *form, url], capture_output=True,
                                          timeout=guard)
                except subprocess.TimeoutExpired:
                    with lock:
                        failures.append(f"{' '.join(form) or 'plain'} {path}: still running "
                                        f"after {guard} s")
                    return
                took = time.monotonic() - start
                err = done.stderr.decode(errors="replace")
                problems = []
                if done.returncode != want[0]:
                    problems.append(f"status {done.returncode}, not {want[0]}")
                if want[1] and want[1] not in err:
                    problems.append(f"standard error {err.strip()!r} does not hold {want[1]!r}")
                if want == (0, ""):
                    # JSON writes a Windows path's backslashes doubled.
                    shown = json.dumps(local)[1:-1] if "--json" in form else local
                    got = done.stdout.replace(url.encode(), shown.encode())
                    if got != expected[tuple(form)]:
                        problems.append("not the local listing")
                if verbose:
                    print(f"{took:6.1f} s {' '.join(form) or 'plain'} {path}: status "
                          f"{done.returncode}, {err.strip()[:90]!r}", flush=True)
                if most is not UNTIMED and took > most:
                    problems.append(f"took {took:.0f} s, more than {most}")
                if problems:
                    with lock:
                        failures.append(f"{' '.join(form) or 'plain'} {path}: "
                                        + "; ".join(problems))

            wine = "wine" in os.path.basename(program[0])
            runs = []
            for path, forms, want, most in cases(hostile.base):
                if wine and path in WINE:
                    want, most = WINE[path][:2], WINE[path][2]
                runs += [(path, form, want, most) for form in forms]
            runs.sort(key=lambda r: -(r[3] or 0))
            threads = [threading.Thread(target=run, args=r) for r in runs]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            # A directory whose stated size lies is fetched in growing pieces after the tail:
            # 64 KiB, 128 KiB, 256 KiB... not one request per 64 KiB.
            lying = hostile.log.count("/lying-size/x.zip")
            if lying > 4:
                failures.append(f"lying-size/x.zip: {lying} requests, more than 4")
            failures += flat_memory(program, hostile, 300 << 10 if wine else 32 << 10)
    for failure in failures:
        print(failure)
    print(f"hostile_listing: {len(threads)} runs, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
