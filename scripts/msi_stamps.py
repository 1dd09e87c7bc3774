#!/usr/bin/python3
"""Sets the stamps that wixl draws from the clock and from chance in an MSI's summary
information: the package code (the revision number, PID 9) and the times of creation and of the
last save (PIDs 12 and 13). The same sources then give the same MSI.

Usage: msi_stamps.py MSI PACKAGE_CODE SOURCE_DATE_EPOCH

Runs on Debian's Python, which has python3-olefile (scripts/setup.sh package installs it). The
stream keeps its size: olefile writes a stream in place only at the same length.
"""
import struct
import sys

import olefile

STREAM = "\x05SummaryInformation"
VT_LPSTR = 30
VT_FILETIME = 64
PID_REVNUMBER = 9
PID_CREATE_DTM = 12
PID_LASTSAVE_DTM = 13
# 100-nanosecond intervals from 1601 to 1970.
FILETIME_EPOCH = 116444736000000000


def restamp(data, package_code, epoch):
    data = bytearray(data)
    section = struct.unpack_from("<I", data, 28 + 16)[0]
    count = struct.unpack_from("<I", data, section + 4)[0]
    when = FILETIME_EPOCH + epoch * 10_000_000
    seen = set()
    for i in range(count):
        pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * i)
        at = section + offset
        kind = struct.unpack_from("<I", data, at)[0]
        if pid == PID_REVNUMBER and kind == VT_LPSTR:
            length = struct.unpack_from("<I", data, at + 4)[0]
            text = package_code.encode("ascii") + b"\0"
            if len(text) > length:
                sys.exit(f"msi_stamps.py: the package code does not fit in {length} bytes")
            data[at + 8:at + 8 + length] = text.ljust(length, b"\0")
            seen.add(pid)
        elif pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM) and kind == VT_FILETIME:
            struct.pack_into("<Q", data, at + 4, when)
            seen.add(pid)
    missing = {PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM} - seen
    if missing:
        sys.exit(f"msi_stamps.py: the summary information lacks the properties {sorted(missing)}")
    return bytes(data)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    path, package_code, epoch = sys.argv[1], "{" + sys.argv[2].strip("{}") + "}", int(sys.argv[3])
    with olefile.OleFileIO(path, write_mode=True) as msi:
        msi.write_stream(STREAM, restamp(msi.openstream(STREAM).read(), package_code, epoch))
    return 0


if __name__ == "__main__":
    sys.exit(main())
