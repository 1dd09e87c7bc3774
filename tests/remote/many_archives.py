#!/usr/bin/env python3
"""Many archives in one run of fendrel-list, from a server that waits before every answer
(hostile_server.py's /slow-answer/), with files among them: the output is byte for byte that of
one run per archive, in the order given, in the plain form and the check's, through
--files-from - with and without --null; at most 8 connections are open at once; a dead address
and a server that never answers are each told in their place while the rest are listed.

Usage: many_archives.py FENDREL_LIST [WRAPPER...]
WRAPPER runs the program (wine for fendrel-list.exe). Prints one line per failure, exits 1 if
there is any; prints how long the 200 archives took, which the benchmarks hold to a goal.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostile_server import SMALL, HostileServer  # noqa: E402
from hostile_listing import LIMITS, MARGIN  # noqa: E402

failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}{': ' + detail if detail else ''}")


def main():
    program = sys.argv[1:]
    wine = "wine" in os.path.basename(program[0])
    with tempfile.TemporaryDirectory() as folder, HostileServer() as hostile:
        local = os.path.join(folder, "x.zip")
        with open(local, "wb") as f:
            f.write(SMALL)
        shown_local = "Z:" + local.replace("/", "\\") if wine else local

        def run(args, stdin=None, timeout=300):
            done = subprocess.run([*program, *args], input=stdin, capture_output=True,
                                  timeout=timeout)
            return done.returncode, done.stdout, done.stderr

        # What one run of the local copy gives, with the name changed: one run per archive.
        forms = [[], ["-l"], ["--json"], ["-0"], ["--check"], ["--check", "--json"]]
        one = {tuple(form): run([*form, shown_local])[1] for form in forms}

        def expected(form, paths):
            # JSON writes a Windows path's backslashes doubled.
            quoted = (lambda text: json.dumps(text)[1:-1]) if "--json" in form else str
            return b"".join(one[tuple(form)].replace(quoted(shown_local).encode(),
                                                     quoted(p).encode()) for p in paths)

        urls = [f"{hostile.base}/slow-answer/50/a{i:03}.zip" for i in range(200)]
        # A file among them.
        mixed = urls[:3] + [shown_local] + urls[3:]
        for form in forms:
            hostile.most_open = hostile.open
            start = time.monotonic()
            code, out, err = run([*form, *mixed])
            took = time.monotonic() - start
            name = " ".join(form) or "plain"
            check(f"{name}: status", code == 0, f"{code} {err[:300]!r}")
            check(f"{name}: one run per archive, in order", out == expected(form, mixed),
                  f"{len(out)} bytes against {len(expected(form, mixed))}")
            check(f"{name}: at most 8 connections at once", hostile.most_open <= 8,
                  str(hostile.most_open))
            if form in ([], ["--check"]):
                print(f"many_archives: {name}, 200 archives after 50 ms each and a file: "
                      f"{took:.1f} s, {hostile.most_open} connections at most")
        # One SARIF log for all of them, an archive that cannot be read a notification in its
        # place.
        dead = "http://127.0.0.1:1/dead.zip"
        code, out, err = run(["--check", "--sarif", *urls[:5], dead, *urls[5:10]])
        try:
            log = json.loads(out)
            notes = log["runs"][0]["invocations"][0]["toolExecutionNotifications"]
            check("SARIF: one notification, for the dead address",
                  len(notes) == 1 and
                  notes[0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"] == dead,
                  repr(notes))
        except (ValueError, KeyError, IndexError) as e:
            check("SARIF: one log", False, f"{e!r} {out[:300]!r}")
        check("SARIF: status 1", code == 1, str(code))
        listed = "".join(p + "\n" for p in mixed).encode()
        for args, stdin in ((["--files-from", "-"], listed),
                            (["--files-from", "-", "--null"], listed.replace(b"\n", b"\0"))):
            code, out, err = run(args, stdin)
            check(f"{' '.join(args)}: the same output", code == 0 and out == expected([], mixed),
                  f"{code} {err[:200]!r}")

        # One failure stops nothing else: a dead address, and one that never answers.
        silent = f"{hostile.base}/never/silent.zip"
        good = urls[:20]
        start = time.monotonic()
        code, out, err = run([*good[:10], dead, silent, *good[10:]])
        took = time.monotonic() - start
        check("a dead and a silent address: status 1", code == 1, str(code))
        check("a dead and a silent address: the others listed", out == expected([], good),
              f"{len(out)} bytes")
        lines = err.decode(errors="replace").splitlines()
        check("the dead address told", len(lines) == 2 and lines[0].startswith(
            "The server could not be reached") and lines[0].endswith(dead), repr(lines))
        check("the silent address told after its headers' limit",
              len(lines) == 2 and "were not in within" in lines[1] and lines[1].endswith(silent),
              repr(lines))
        # It holds up its own archive only, for its own limit.
        check("the silent address holds up nothing but itself",
              took < LIMITS["head"] + LIMITS["connect"] + MARGIN, f"{took:.0f} s")
    for failure in failures:
        print(failure)
    print("many_archives: " + (f"{len(failures)} failed" if failures else "all passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
