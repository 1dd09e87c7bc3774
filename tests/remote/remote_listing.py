#!/usr/bin/env python3
"""fendrel-list over http and https from a real nginx on 127.0.0.1, against the same archives
on disk.

Usage: remote_listing.py FENDREL_LIST DATA_DIR

Every form of the listing and of the check gives the same output as for the file, the path
aside; every failure in the list of a remote reading gives its message; the user name and
password of an address reach the server and no output; the transfer and the requests stay
within the directory and a few; Ctrl+C ends a run at once. Prints one line per failure and
exits 1 if there is any.
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_server import PASSWORD, USER, WebServer  # noqa: E402

failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}{': ' + detail if detail else ''}")


def make_archives(folder, data):
    names = []
    for path in sorted(glob.glob(os.path.join(data, "*.zip"))):
        shutil.copy(path, folder)
        names.append(os.path.basename(path))
    # Enough headers for a directory of several hundred kilobytes.
    with zipfile.ZipFile(os.path.join(folder, "many.zip"), "w") as z:
        for i in range(6000):
            z.writestr(f"folder-{i // 100}/entry-{i:05}-with-a-longer-name.txt", b"x" * (i % 7))
    # Entries far apart, written to a pipe so that each carries a data descriptor, and one
    # entry whose name holds a line feed: the deep check reads every local header.
    with open(os.path.join(folder, "spread.zip"), "wb") as out:
        pipe = subprocess.Popen([sys.executable, "-c", """
import sys, zipfile, random
random.seed(7)
class Pipe:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
with zipfile.ZipFile(Pipe(sys.stdout.buffer), "w") as z:
    for i in range(120):
        z.writestr(zipfile.ZipInfo(f"blob-{i:03}.bin"), random.randbytes(40000))
    z.writestr("odd\\nname.txt", b"x")
"""], stdout=out)
        pipe.wait()
    # A fat jar: stored jars within it, for --nested.
    subprocess.run([sys.executable, os.path.join(data, "make_fat_jar.py"),
                    os.path.join(folder, "fat.zip")], check=True)
    names += ["many.zip", "spread.zip", "fat.zip"]
    for name in names:
        os.chmod(os.path.join(folder, name), 0o644)
    return names


def run(fendrel, args, env=None, timeout=120):
    result = subprocess.run([fendrel, *args], capture_output=True, env=env, timeout=timeout)
    return result.returncode, result.stdout, result.stderr


def same_as_local(fendrel, local, url, env, forms):
    for form in forms:
        code, out, err = run(fendrel, [*form, local])
        rcode, rout, rerr = run(fendrel, [*form, url], env=env)
        expected = out.replace(local.encode(), url.encode())
        check(f"{' '.join(form) or 'plain'} of {url}: status", rcode == code, f"{rcode} {rerr!r}")
        check(f"{' '.join(form) or 'plain'} of {url}: the local output with the address",
              rout == expected, f"{rout[:300]!r} against {expected[:300]!r}")
        check(f"{' '.join(form) or 'plain'} of {url}: standard error",
              rerr == err.replace(local.encode(), url.encode()), repr(rerr))


def requests_since(web, mark):
    lines = web.log()[mark:].splitlines()
    sent = 0
    for line in lines:
        sent += int(line.split()[2])
    return len(lines), sent


def main():
    fendrel, data = sys.argv[1], sys.argv[2]
    with WebServer() as web:
        names = make_archives(web.www, data)
        trusted = dict(os.environ, SSL_CERT_FILE=web.ca)
        forms = [[], ["-l"], ["--json"], ["-0"], ["--check"], ["--check", "--fast"],
                 ["--check", "--json"]]
        for name in names:
            local = os.path.join(web.www, name)
            same_as_local(fendrel, local, f"{web.http}/files/{name}", trusted, forms)
            same_as_local(fendrel, local, f"{web.https}/files/{name}", trusted, [[], ["--check"]])
            if web.http6:
                same_as_local(fendrel, local, f"{web.http6}/files/{name}", trusted, [[]])
            # A server that sends one part a time: the deep check's batches come one by one.
            same_as_local(fendrel, local, f"{web.http}/one-range/{name}", trusted, [["--check"]])

        # Archives inside archives: the same lines as from the disk, from a few ranges of the
        # inner archives' ends and directories, none of the payloads.
        fat = os.path.join(web.www, "fat.zip")
        nested = [["--nested"], ["--nested", "-l"], ["--nested", "--json"], ["--nested", "-0"],
                  ["--nested", "--check"], ["--nested", "--check", "--json"]]
        same_as_local(fendrel, fat, f"{web.http}/files/fat.zip", trusted, nested)
        mark = len(web.log())
        code, out, err = run(fendrel, ["--nested", f"{web.http}/files/fat.zip"])
        requests, sent = requests_since(web, mark)
        check("fat.zip --nested: the inner jars listed", b"lib/a.jar\\inner.zip\\deep/x.txt" in out,
              repr(out[:300]))
        check("fat.zip --nested: the broken jar told, status 1", code == 1 and b"broken.jar" in err,
              f"{code} {err!r}")
        check("fat.zip --nested: under 1 MiB read of the 16 MiB", sent < 1 << 20,
              f"{sent} bytes in {requests} requests")

        # Transfer and requests: the tail, then the directory.
        many = os.path.join(web.www, "many.zip")
        with zipfile.ZipFile(many) as z:
            directory = os.path.getsize(many) - z.start_dir
        mark = len(web.log())
        code, _, err = run(fendrel, [f"{web.http}/files/many.zip"])
        requests, sent = requests_since(web, mark)
        check("many.zip listed", code == 0, repr(err))
        check("many.zip in at most 8 requests", requests <= 8, str(requests))
        check("many.zip in the directory and 256 KiB", sent <= directory + 256 * 1024,
              f"{sent} bytes for a directory of {directory}")
        mark = len(web.log())
        code, _, err = run(fendrel, ["--check", f"{web.http}/files/spread.zip"])
        requests, sent = requests_since(web, mark)
        check("the deep check of spread.zip in a few requests", requests <= 6, str(requests))
        check("the deep check of spread.zip without the entries' data",
              sent < os.path.getsize(os.path.join(web.www, "spread.zip")) / 4, str(sent))
        # A server that sends one part a request is asked for the headers and what lies between
        # them in long ranges, not one request a header.
        mark = len(web.log())
        code, _, err = run(fendrel, ["--check", f"{web.http}/one-range/spread.zip"])
        requests, sent = requests_since(web, mark)
        check("the deep check of spread.zip, one part a request, listed", code == 0, repr(err))
        check("the deep check of spread.zip, one part a request, in a few requests",
              requests <= 8, str(requests))

        # Failures, each with its message; nothing on standard output.
        a = names[0]
        cases = [
            (f"{web.http}/no-ranges/{a}", trusted,
             "The server does not send parts of files; download the archive to list it: "
             f"{web.http}/no-ranges/{a}"),
            (f"{web.http}/files/missing.zip", trusted,
             f"The server answered 404 Not Found: {web.http}/files/missing.zip"),
            (f"{web.http}/redirect/6/{a}", trusted,
             f"More than 5 redirects: {web.http}/redirect/6/{a}"),
            (f"{web.http}/loop/{a}", trusted, f"More than 5 redirects: {web.http}/loop/{a}"),
            (f"{web.https}/to-http/{a}", trusted,
             f"A redirect from https to http was refused: {web.https}/to-http/{a}"),
            (f"{web.https}/files/{a}", dict(os.environ),
             re.compile(r"The server's certificate is not trusted \(.+\): " +
                        re.escape(f"{web.https}/files/{a}"))),
            (f"{web.http}/files/readme.txt", trusted,
             f"Only .zip archives can be listed from a URL: {web.http}/files/readme.txt"),
            (f"{web.http}/files/a.txt?name=b.zip", trusted,
             f"Only .zip archives can be listed from a URL: {web.http}/files/a.txt?name=b.zip"),
            ("http://127.0.0.1:1/a.zip", trusted,
             re.compile(r"The server could not be reached \(.+\): http://127\.0\.0\.1:1/a\.zip")),
            ("http://name.invalid/a.zip", trusted,
             re.compile(r"The server's name could not be resolved \(.+\): "
                        r"http://name\.invalid/a\.zip")),
            (f"http://wrong:guess@{web.http[7:]}/private/{a}", trusted,
             f"The server answered 401 Unauthorized: {web.http}/private/{a}"),
        ]
        for url, env, message in cases:
            for form in ([], ["--check"]):
                code, out, err = run(fendrel, [*form, url], env=env)
                text = err.decode(errors="replace").rstrip("\n")
                good = message.fullmatch(text) if hasattr(message, "fullmatch") else text == message
                check(f"{' '.join(form)} {url}: the message", good, repr(text))
                check(f"{' '.join(form)} {url}: status 1", code == 1, str(code))
                if not form:
                    check(f"{url}: nothing listed", out == b"", repr(out[:200]))
        # Five redirects are followed.
        code, out, _ = run(fendrel, [f"{web.http}/redirect/4/{a}"], env=trusted)
        check("five redirects followed", code == 0 and out.endswith(b"\n"), repr(out[:200]))

        # Credentials reach the server, and no output.
        quoted = "p%40ss%3Aword"
        private = f"{web.http[:7]}{USER}:{quoted}@{web.http[7:]}/private/{a}"
        shown = f"{web.http}/private/{a}"
        for form in ([], ["-l"], ["--json"], ["--check"], ["--check", "--json"],
                     ["--check", "--sarif"]):
            code, out, err = run(fendrel, [*form, private], env=trusted)
            check(f"{' '.join(form)} with credentials: listed", code == 0, repr(err))
            for secret in (quoted.encode(), PASSWORD.encode(), f"{USER}:".encode(),
                           f"{USER}@".encode()):
                check(f"{' '.join(form)} with credentials: {secret!r} shown",
                      secret not in out + err)
            if form != ["--check", "--sarif"] and form != ["--json"]:
                check(f"{' '.join(form)} with credentials: the address shown",
                      shown.encode() in out, repr(out[:200]))

        # Ctrl+C ends a run at once, while it waits on a server that never answers.
        # Ctrl+C as a terminal gives it, even where this test runs as a shell's background job,
        # which would have it ignored.
        child = subprocess.Popen([fendrel, f"{web.silent}/a.zip"], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE,
                                 preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        time.sleep(0.5)
        started = time.monotonic()
        child.send_signal(signal.SIGINT)
        try:
            out, _ = child.communicate(timeout=20)
            # Within the second that Cancel takes, and a margin for a busy machine: far below
            # the headers' limit (20 s) that would end it otherwise.
            check("Ctrl+C ends the run at once", time.monotonic() - started < 1 + 4,
                  f"{time.monotonic() - started:.1f} s")
            check("Ctrl+C: nothing listed", out == b"", repr(out))
        except subprocess.TimeoutExpired:
            child.kill()
            check("Ctrl+C ends the run", False, "still running after 20 s")

    for failure in failures:
        print(failure)
    print(f"{len(failures)} failures" if failures else "remote listing: all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
