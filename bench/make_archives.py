#!/usr/bin/env python3
"""Writes stored ZIP archives of N empty files named like "dir0123/file_0123456.txt".

Usage: make_archives.py [--cp866] OUTDIR N [N...]

With --cp866 the names are Russian words in code page 866 without the UTF-8 flag, as Windows'
own compressed folders write them ("Папка0123/Отчёт_0123456.txt"), in legacy-N.zip.

The bytes are written directly (local header, central header, end records, ZIP64 end record
and locator once the count passes 65535), which takes seconds for a million entries where
zipfile would take minutes. unzip -t accepts the result.
"""
import struct
import sys
import zlib

DOS_TIME, DOS_DATE = 0x6000, 0x5A21


def write_archive(path, count, legacy=False):
    crc = zlib.crc32(b"")
    local_parts, central_parts = [], []
    offset = 0
    for i in range(count):
        if legacy:
            name = ("Папка%04d/Отчёт_%07d.txt" % (i // 1000, i)).encode("cp866")
        else:
            name = b"dir%04d/file_%07d.txt" % (i // 1000, i)
        local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 10, 0, 0, DOS_TIME, DOS_DATE,
                            crc, 0, 0, len(name), 0) + name
        central_parts.append(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 10, 0, 0,
                                         DOS_TIME, DOS_DATE, crc, 0, 0, len(name), 0, 0, 0, 0,
                                         0o100644 << 16, offset) + name)
        local_parts.append(local)
        offset += len(local)
    central = b"".join(central_parts)
    with open(path, "wb") as f:
        f.write(b"".join(local_parts))
        tail = b""
        if count > 0xFFFF:
            zip64_at = offset + len(central)
            tail += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 0x031E, 45, 0, 0, count, count,
                                len(central), offset)
            tail += struct.pack("<IIQI", 0x07064B50, 0, zip64_at, 1)
            short_count = 0xFFFF
        else:
            short_count = count
        tail += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, short_count, short_count,
                            min(len(central), 0xFFFFFFFF), min(offset, 0xFFFFFFFF), 0)
        f.write(central)
        f.write(tail)


if __name__ == "__main__":
    args = sys.argv[1:]
    legacy = args[0] == "--cp866"
    if legacy:
        args = args[1:]
    out = args[0]
    for n in map(int, args[1:]):
        write_archive(f"{out}/{'legacy' if legacy else 'entries'}-{n}.zip", n, legacy)
