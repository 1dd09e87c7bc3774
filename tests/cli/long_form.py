#!/usr/bin/env python3
"""fendrel-list --long, byte for byte, on a directory whose every field is chosen here.

The archive is built field by field (no compressor whose output could differ between
machines): stored and deflated entries, a folder, a UTF-8 name, an encrypted entry with a
data descriptor, a method known by number only, a ZIP64 entry of 5 GB, a date that is no real
date, and a name with a control character.

Usage: long_form.py FENDREL_LIST
"""
import os
import struct
import subprocess
import sys
import tempfile

# name, method, flags, crc, compressed, size, DOS time, DOS date, ZIP64 sizes
ENTRIES = [
    (b"docs/", 0, 0x0000, 0, 0, 0, (3 << 11) | (4 << 5) | 3, (40 << 9) | (1 << 5) | 2, False),
    (b"docs/readme.txt", 8, 0x0000, 0x0DA231F3, 14, 600,
     (23 << 11) | (59 << 5) | 29, (41 << 9) | (12 << 5) | 31, False),
    ("café.txt".encode(), 0, 0x0800, 0x8CDC1683, 1, 1, 0, (0 << 9) | (1 << 5) | 1, False),
    (b"secret.bin", 99, 0x0009, 0xFFFFFFFF, 4096, 4000, 0, 0, False),
    (b"disk.img", 93, 0x0000, 0x12345678, 3 << 30, 5 << 30,
     (12 << 11) | (30 << 5), (44 << 9) | (6 << 5) | 15, True),
    (b"tab\there", 77, 0x0000, 0x00000001, 7, 7, 0xFFFF, 0xFFFF, False),
]

EXPECTED = """\
                   0                    0 stored    00000000 2020-01-02 03:04:06 ---- {a}\\docs/
                 600                   14 deflate   0da231f3 2021-12-31 23:59:58 ---- {a}\\docs/readme.txt
                   1                    1 stored    8cdc1683 1980-01-01 00:00:00 --U- {a}\\café.txt
                4000                 4096 aes       ffffffff -                   ED-- {a}\\secret.bin
          5368709120           3221225472 zstd      12345678 2024-06-15 12:30:00 ---Z {a}\\disk.img
                   7                    7 77        00000001 -                   ---- {a}\\tab\u2409here
Total: 6, 5368713728 bytes, 3221229590 compressed
"""


def central(name, method, flags, crc, compressed, size, time, date, zip64, offset):
    extra = b""
    if zip64:
        extra = struct.pack("<HHQQ", 1, 16, size, compressed)
        size = compressed = 0xFFFFFFFF
    return struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 45 if zip64 else 20, flags,
                       method, time, date, crc, compressed, size, len(name), len(extra), 0, 0,
                       0, 0o100644 << 16, offset) + name + extra


def archive():
    prefix = b"local headers and data stand here"
    directory = b"".join(central(*e, offset=0) for e in ENTRIES)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(ENTRIES), len(ENTRIES), len(directory),
                      len(prefix), 0)
    return prefix + directory + end


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "long.zip")
        with open(path, "wb") as f:
            f.write(archive())
        got = subprocess.run([program, "--long", path], capture_output=True, check=True).stdout
    expected = EXPECTED.format(a=path).encode()
    if got == expected:
        print("long_form: every line as expected")
        return 0
    for want, line in zip(expected.splitlines(), got.splitlines()):
        if want != line:
            print(f"expected {want!r}\n     got {line!r}")
    print(f"long_form: {len(got.splitlines())} lines, {len(expected.splitlines())} expected")
    return 1


if __name__ == "__main__":
    sys.exit(main())
