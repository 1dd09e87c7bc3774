#!/usr/bin/env python3
"""fendrel-list against a misbehaving web server (hostile_server.py): every case ends in time
with its own message, or lists the archive right; nothing is listed from a swapped file or a
redirect to another scheme.

Usage: hostile_listing.py FENDREL_LIST [WRAPPER...]
WRAPPER runs the program (wine for fendrel-list.exe). Prints one line per failure, exits 1 if
there is any. The cases run side by side: the slow ones take the stall limit (30 s) each.
"""
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostile_server import ARCHIVE, HostileServer  # noqa: E402

STALLED = "The server's answer stalled"
SILENT = "The server sent nothing for"
OTHER_SCHEME = "A redirect to something other than http or https was refused"
CHANGED = "The archive changed on the server while it was being read"
TOO_MUCH = "The server's answer carried more than"


# Where Wine's WinHTTP is not Windows' (README, "Archives on a web server"): the run still ends
# with status 1, in the time given, but with WinHTTP's own refusal.
WINE = {
    # A status line without its phrase and interim answers are refused (system error 12152).
    "interim/x.zip": (1, "", 20),
    "no-reason/x.zip": (1, "", 20),
    # Headers without end are cut short, and trailers refused, by Wine itself.
    "endless-head/x.zip": (1, "", 20),
    "trailers/x.zip": (1, "", 20),
    "chunk-ext/x.zip": (1, "", 20),
    # WinHTTP tells nothing of the headers until they are all in, so headers that trickle are
    # nothing at all to the progress rule: given up 30 s after the connection's own 15 s.
    "trickle-head/2/x.zip": (1, SILENT, 60),
}


def flat_memory(program, hostile, most_kib):
    """A directory of 64 MiB of valid headers is listed whole within most_kib at the peak, as any
    directory is (32 MiB; under Wine, whose own part is counted, 300 MB), in a few requests,
    none of them past the file's end, in less than 60 s."""
    start = time.monotonic()
    child = subprocess.Popen([*program, f"{hostile.base}/huge/x.zip"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    killer = threading.Timer(120, child.kill)
    killer.start()
    _, status, usage = os.wait4(child.pid, 0)
    killer.cancel()
    err = child.stderr.read().decode(errors="replace").strip()
    problems = []
    if os.waitstatus_to_exitcode(status) != 0:
        problems.append(f"status {os.waitstatus_to_exitcode(status)}: {err}")
    if usage.ru_maxrss > most_kib and not os.environ.get("FENDREL_SANITIZED"):
        problems.append(f"peak memory {usage.ru_maxrss} KiB, more than {most_kib} KiB")
    if time.monotonic() - start > 60:
        problems.append(f"took {time.monotonic() - start:.0f} s, more than 60")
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
        # path, forms, (status, what standard error holds), most seconds
        ("good/x.zip", [[], ["--check"], ["--json"]], listed, 20),
        # A broken header in a streamed directory is told at once, though the server then
        # holds the request open without a byte.
        ("corrupt-silent/x.zip", [[]], (1, "Corrupt ZIP file"), 10),
        ("trickle/4/x.zip", [[]], (1, STALLED), 60),
        ("trickle/64/x.zip", [["--check"]], (1, STALLED), 60),
        ("trickle-head/2/x.zip", [[]], (1, STALLED), 60),
        ("later-silent/x.zip", [[]], (1, SILENT), 60),
        ("endless-head/x.zip", [[], ["--json"]], (1, TOO_MUCH), 20),
        ("trailers/x.zip", [[], ["--check"]], (1, TOO_MUCH), 20),
        ("chunk-ext/x.zip", [[]], (1, TOO_MUCH), 20),
        (redirect(f"ftp://{host}/good/x.zip"), [[], ["--check"]], (1, OTHER_SCHEME), 20),
        (redirect("file:///etc/passwd.zip"), [[]], (1, OTHER_SCHEME), 20),
        (redirect(f"gopher://{host}/good/x.zip"), [[]], (1, OTHER_SCHEME), 20),
        (redirect(f"dict://{host}/good/x.zip"), [["--json"]], (1, OTHER_SCHEME), 20),
        (redirect("data:application/zip;base64,UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==.zip"), [[]],
         (1, OTHER_SCHEME), 20),
        (redirect("/good/a b.zip"), [[]], listed, 20),
        (redirect("../../good/x.zip"), [[]], listed, 20),
        ("weak-swap/plain/x.zip", [[]], (1, CHANGED), 20),
        ("weak-swap/check/x.zip", [["--check"]], (1, CHANGED), 20),
        ("weak-swap/json/x.zip", [["--json"]], (1, CHANGED), 20),
        ("bare-swap/plain/x.zip", [[]], (1, CHANGED), 20),
        ("bare-swap/check/x.zip", [["--check"]], (1, CHANGED), 20),
        ("lm-swap/x.zip", [[]], (1, CHANGED), 20),
        ("coalesce/x.zip", [["--check"]], listed, 20),
        ("lying-size/x.zip", [[]], listed, 20),
        ("interim/x.zip", [[], ["--check"]], listed, 20),
        ("no-reason/x.zip", [[]], listed, 20),
    ]


def main():
    program = sys.argv[1:]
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
                try:
                    done = subprocess.run([*program, *form, url], capture_output=True,
                                          timeout=most + 30)
                except subprocess.TimeoutExpired:
                    with lock:
                        failures.append(f"{' '.join(form) or 'plain'} {path}: still running "
                                        f"after {most + 30} s")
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
                if took > most:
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
            runs.sort(key=lambda r: -r[3])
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
