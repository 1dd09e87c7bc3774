#!/usr/bin/env python3
"""Writes stored ZIP archives of N empty files named like "dir0123/file_0123456.txt".

Usage: make_archives.py [--cp866 | --utf8 | --rich] OUTDIR N [N...]

With --cp866 the names are Russian words in code page 866 without the UTF-8 flag, as Windows'
own compressed folders write them ("Папка0123/Отчёт_0123456.txt"), in legacy-N.zip; with
--utf8 the same names in UTF-8 with the flag, their twin, in utf8-N.zip.

With --rich, in rich-N.zip, every name is long (about 150 characters, four folders deep) and in
code page 866 without the flag, and every header carries three extra blocks as Info-ZIP writes
them: an extended timestamp, Unix owner IDs and a Unicode path with the name in UTF-8.

The bytes are written directly (local header, central header, end records, ZIP64 end record
and locator once the count passes 65535), which takes seconds for a million entries where
zipfile would take minutes. unzip -t accepts the result.
"""
import struct
import sys
import zlib

DOS_TIME, DOS_DATE = 0x6000, 0x5A21


def rich_name(i):
    text = ("Проекты_%04d/Подпапка_с_длинным_именем_для_проверки/Ещё_глубже_%03d/"
            "Четвёртый_уровень/Отчёт_о_работе_за_квартал_номер_%07d.txt"
            % (i // 1000, i % 1000 // 100, i))
    return text.encode("cp866"), text.encode("utf-8")


def rich_extra(stored, utf8):
    timestamp = struct.pack("<HHBI", 0x5455, 5, 1, 1700000000)
    owner = struct.pack("<HHBBIBI", 0x7875, 11, 1, 4, 1000, 4, 1000)
    unicode_path = struct.pack("<HHBI", 0x7075, 5 + len(utf8), 1,
                               zlib.crc32(stored)) + utf8
    return timestamp + owner + unicode_path


def write_archive(path, count, legacy=False, rich=False, utf8=False):
    crc = zlib.crc32(b"")
    local_parts, central_parts = [], []
    offset = 0
    for i in range(count):
        extra = b""
        if rich:
            name, utf8 = rich_name(i)
            extra = rich_extra(name, utf8)
        elif legacy or utf8:
            name = ("Папка%04d/Отчёт_%07d.txt" % (i // 1000, i)).encode(
                "utf-8" if utf8 else "cp866")
        else:
            name = b"dir%04d/file_%07d.txt" % (i // 1000, i)
        local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 10, 0x800 if utf8 else 0, 0, DOS_TIME, DOS_DATE,
                            crc, 0, 0, len(name), len(extra)) + name + extra
        flags = 0x800 if utf8 else 0
        central_parts.append(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 10, flags, 0,
                                         DOS_TIME, DOS_DATE, crc, 0, 0, len(name), len(extra),
                                         0, 0, 0, 0o100644 << 16, offset) + name + extra)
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
    rich = args[0] == "--rich"
    utf8 = args[0] == "--utf8"
    if legacy or rich or utf8:
        args = args[1:]
    out = args[0]
    kind = "rich" if rich else "legacy" if legacy else "utf8" if utf8 else "entries"
    for n in map(int, args[1:]):
        write_archive(f"{out}/{kind}-{n}.zip", n, legacy, rich, utf8)
