#!/usr/bin/env python3
"""fendrel-list's --json, -0 and --long forms against Python's zipfile, field by field.

Usage: json_matches_zipfile.py FENDREL_LIST

Builds archives with zipfile and Info-ZIP's zip (a folder, stored and deflated entries, UTF-8
names, the first and last DOS dates, patched invalid date words, entry and archive comments,
encryption, forced ZIP64, 65,537 entries, LF and ESC in names), then compares every --json
field with ZipInfo, -0 with the raw names, and checks that --long has one line per entry and a
Total line. Prints one line per difference; exits 1 if there is any.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: fendrel-list gives {got!r}, zipfile {expected!r}")


def zip_tool(folder, *args):
    subprocess.run(["zip", "-q", *args], cwd=folder, check=True)


def make_archives(folder):
    made = []
    # zipfile: a folder, stored and deflated, UTF-8 names, edge dates, comments, LF and ESC.
    path = os.path.join(folder, "python.zip")
    with zipfile.ZipFile(path, "w") as z:
        z.comment = "the archive's comment".encode()
        z.writestr(zipfile.ZipInfo("folder/", (2024, 2, 29, 12, 30, 58)), b"")
        z.writestr(zipfile.ZipInfo("stored.txt", (1980, 1, 1, 0, 0, 0)), b"stored bytes")
        deflated = zipfile.ZipInfo("deflated.txt", (2107, 12, 31, 23, 59, 58))
        deflated.compress_type = zipfile.ZIP_DEFLATED
        deflated.comment = "an entry's comment, é".encode()
        z.writestr(deflated, b"deflated " * 100)
        z.writestr("caf\u00e9/\u65e5\u672c.txt", b"utf-8 name")
        z.writestr("line\nfeed and \x1b[31mescape", b"x")
    made.append(path)

    # Patched date words: month 13, then second 31 (62 s), in both headers.
    path = os.path.join(folder, "bad-dates.zip")
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("month13.txt", (2020, 1, 1, 0, 0, 0)), b"a")
        z.writestr(zipfile.ZipInfo("second62.txt", (2020, 1, 1, 0, 0, 0)), b"b")
    data = bytearray(open(path, "rb").read())
    good_date = (2020 - 1980) << 9 | 1 << 5 | 1
    bad = [(0, ((2020 - 1980) << 9 | 13 << 5 | 1)), (1, None)]
    for signature, time_at in ((b"PK\x03\x04", 10), (b"PK\x01\x02", 12)):
        start = 0
        for index in range(2):
            start = data.index(signature, start)
            if bad[index][1] is not None:
                struct.pack_into("<H", data, start + time_at + 2, bad[index][1])
            else:
                struct.pack_into("<H", data, start + time_at, 31)  # seconds field 31
            start += 4
    open(path, "wb").write(data)
    made.append(path)

    # Info-ZIP: encryption, forced ZIP64, and its extra blocks.
    source = os.path.join(folder, "src")
    os.mkdir(source)
    open(os.path.join(source, "secret.txt"), "w").write("secret " * 50)
    open(os.path.join(source, "plain.txt"), "w").write("plain")
    zip_tool(source, "-P", "password", "../encrypted.zip", "secret.txt")
    zip_tool(source, "-fz", "../zip64.zip", "plain.txt", "secret.txt")
    made += [os.path.join(folder, "encrypted.zip"), os.path.join(folder, "zip64.zip")]

    # More entries than the end record can count.
    path = os.path.join(folder, "many.zip")
    with zipfile.ZipFile(path, "w") as z:
        for i in range(65537):
            z.writestr(zipfile.ZipInfo(f"d{i // 1000}/f{i}", (2001, 2, 3, 4, 5, 6)), b"")
    made.append(path)
    return made


def raw_name(info):
    if info.flag_bits & 0x800:
        return info.orig_filename.encode("utf-8")
    return info.orig_filename.encode("cp437")


def compare_json(program, archive):
    out = subprocess.run([program, "--json", archive], capture_output=True, check=True).stdout
    records = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    with zipfile.ZipFile(archive) as z:
        infos = z.infolist()
        comment = z.comment
    entries = [r for r in records if r["type"] == "entry"]
    check(f"{archive}: entries", len(entries), len(infos))
    check(f"{archive}: the archive record", records[-1],
          {"type": "archive", "archive": archive, "entries": len(infos),
           "comment": comment.decode("utf-8", "replace"),
           # zipfile writes every name that is not ASCII with the UTF-8 flag
           "code_page": "utf-8"})
    keys = {"type", "archive", "index", "name", "dir", "size", "compressed_size",
            "local_header_offset", "method", "crc32", "flags", "encrypted", "made_by", "needed",
            "external_attr", "dos_datetime", "mtime", "extra", "comment"}
    for index, (entry, info) in enumerate(zip(entries, infos)):
        where = f"{os.path.basename(archive)}[{index}] {info.filename!r}"
        check(f"{where}: keys", set(entry) - {"name_hex"}, keys)
        check(f"{where}: index", entry["index"], index)
        check(f"{where}: name", entry["name"].encode("utf-8"),
              raw_name(info).decode("utf-8", "replace").encode("utf-8"))
        check(f"{where}: dir", entry["dir"], info.filename.endswith("/"))
        check(f"{where}: size", entry["size"], info.file_size)
        check(f"{where}: compressed_size", entry["compressed_size"], info.compress_size)
        check(f"{where}: local_header_offset", entry["local_header_offset"], info.header_offset)
        check(f"{where}: method", entry["method"], info.compress_type)
        check(f"{where}: crc32", entry["crc32"], f"{info.CRC:08x}")
        check(f"{where}: flags", entry["flags"], info.flag_bits)
        check(f"{where}: encrypted", entry["encrypted"], bool(info.flag_bits & 1))
        check(f"{where}: made_by", entry["made_by"], info.create_system << 8 | info.create_version)
        check(f"{where}: needed", entry["needed"], info.extract_version)
        check(f"{where}: external_attr", entry["external_attr"], info.external_attr)
        check(f"{where}: comment", entry["comment"], info.comment.decode("utf-8", "replace"))
        ids, at = [], 0
        while at + 4 <= len(info.extra):
            block_id, size = struct.unpack_from("<HH", info.extra, at)
            ids.append(block_id)
            at += 4 + size
        check(f"{where}: extra", entry["extra"], ids)
        y, mo, d, h, mi, s = info.date_time
        words = (y - 1980) << 25 | mo << 21 | d << 16 | h << 11 | mi << 5 | s // 2
        if "month13" in info.filename or "second62" in info.filename:
            check(f"{where}: mtime of an invalid date", entry["mtime"], None)
        else:
            check(f"{where}: dos_datetime", entry["dos_datetime"], words)
            check(f"{where}: mtime", entry["mtime"],
                  f"{y:04d}-{mo:02d}-{d:02d}T{h:02d}:{mi:02d}:{s:02d}")
    return infos


def compare_nul_and_long(program, archive, infos):
    out = subprocess.run([program, "-0", archive], capture_output=True, check=True).stdout
    check(f"{archive}: -0", out.split(b"\0")[:-1], [raw_name(i) for i in infos])
    out = subprocess.run([program, "--long", archive], capture_output=True, check=True).stdout
    lines = out.decode("utf-8").split("\n")[:-1]
    check(f"{archive}: --long lines", len(lines), len(infos) + 1)
    check(f"{archive}: --long total", lines[-1].split(",")[0], f"Total: {len(infos)}")


def check_nul_in_a_name(program, folder):
    """-0 leaves out a name that holds a NUL (xargs -0 would see two names), names it on
    standard error and exits 1; the other names are still written."""
    path = os.path.join(folder, "nul-name.zip")
    with zipfile.ZipFile(path, "w") as z:  # zipfile cuts a name at a NUL: patched in after
        for name in ("first.txt", "teXt", "last.txt"):
            z.writestr(name, b"x")
    data = open(path, "rb").read().replace(b"teXt", b"te\0t")
    open(path, "wb").write(data)
    run = subprocess.run([program, "-0", path], capture_output=True)
    check("a NUL in a name: -0 output", run.stdout, b"first.txt\0last.txt\0")
    check("a NUL in a name: status", run.returncode, 1)
    check("a NUL in a name: standard error", run.stderr.decode(),
          f"{path}\\te\u2400t: entry 1 is left out: its name holds a NUL byte, "
          "which -0 would take for its end\n")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    if not shutil.which("zip"):
        print("zip is not installed: scripts/setup.sh test installs it")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        archives = make_archives(folder)
        for archive in archives:
            compare_nul_and_long(program, archive, compare_json(program, archive))
        broken = os.path.join(folder, "broken.zip")
        open(broken, "wb").write(b"not an archive")
        run = subprocess.run([program, "--json", broken], capture_output=True)
        check("an unreadable archive: status", run.returncode, 1)
        check("an unreadable archive: record", json.loads(run.stdout),
              {"type": "error", "archive": broken, "message": f"Corrupt ZIP file {broken}."})
        wrong = subprocess.run([program, "--json", "-0", broken], capture_output=True)
        check("wrong usage: status and output", (wrong.returncode, wrong.stdout), (2, b""))
        check_nul_in_a_name(program, folder)
    for failure in failures:
        print(failure)
    print(f"{len(archives)} archives compared with zipfile: "
          f"{len(failures)} differences" if failures else
          f"{len(archives)} archives: every field matches zipfile")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
