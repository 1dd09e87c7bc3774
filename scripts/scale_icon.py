#!/usr/bin/env python3
"""Scales the one source image of the icon to the sizes of the hicolor icon theme.

Usage: scale_icon.py SOURCE.png OUTDIR SIZE...   writes OUTDIR/SIZExSIZE.png for each size

The source is an 8-bit RGB PNG, as scripts/make_icons.py draws it; each pixel of a smaller icon
is the mean of the source pixels it covers (a box filter), which keeps thin lines visible.
Pure Python (zlib and struct), so the build needs no image tools."""
import struct
import sys
import zlib
from pathlib import Path


def read_png(path):
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour == 2 and interlace == 0, "only 8-bit RGB, not interlaced"
    raw = zlib.decompress(b"".join(chunks))
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 3] if x >= 3 else 0
            up = previous[x]
            corner = previous[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, rows


def write_png(path, size, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
                           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def scaled(width, rows, size):
    out = []
    for y in range(size):
        y0, y1 = y * width // size, max(y * width // size + 1, (y + 1) * width // size)
        line = bytearray()
        for x in range(size):
            x0, x1 = x * width // size, max(x * width // size + 1, (x + 1) * width // size)
            count = (y1 - y0) * (x1 - x0)
            for channel in range(3):
                total = sum(rows[yy][xx * 3 + channel] for yy in range(y0, y1) for xx in range(x0, x1))
                line.append((total + count // 2) // count)
        out.append(line)
    return out


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    width, height, rows = read_png(sys.argv[1])
    assert width == height, "a square source"
    out = Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for size in map(int, sys.argv[3:]):
        write_png(out / f"{size}x{size}.png", size, rows if size == width else scaled(width, rows, size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
