#!/usr/bin/env python3
"""Draws Fendrel's icons: resources/icons/fendrel.png (256x256, for the window; also wrapped as
fendrel-window.ico for the Windows window) and
resources/icons/fendrel.ico (one 128x128 image at 24 bits per pixel, for the Windows program file).

The picture: a sheet of paper with a zip fastener running down its middle and three listing
lines beside it. Pure Python (zlib and struct), so it runs anywhere python3 does."""
import struct
import zlib
from pathlib import Path


def draw(size):
    s = size / 256.0
    bg = (255, 255, 255)
    px = [[bg] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, color):
        for y in range(max(0, int(y0 * s)), min(size, int(y1 * s))):
            row = px[y]
            for x in range(max(0, int(x0 * s)), min(size, int(x1 * s))):
                row[x] = color

    rect(0, 0, 256, 256, (236, 242, 250))           # backdrop
    rect(40, 16, 216, 240, (40, 70, 120))            # sheet outline
    rect(46, 22, 210, 234, (255, 255, 255))          # sheet
    rect(180, 22, 210, 52, (210, 222, 240))          # folded corner
    rect(70, 22, 98, 234, (250, 190, 40))            # fastener tape
    for i in range(13):                              # teeth, alternating sides
        y = 30 + i * 15
        if i % 2 == 0:
            rect(72, y, 84, y + 8, (90, 90, 100))
        else:
            rect(84, y, 96, y + 8, (90, 90, 100))
    rect(74, 200, 94, 226, (60, 60, 70))             # slider
    for i, width in enumerate((84, 64, 74)):         # listing lines
        y = 80 + i * 40
        rect(112, y, 112 + width, y + 12, (40, 110, 200))
    return px


def png(px):
    size = len(px)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_24bit(px):
    size = len(px)
    row_bytes = size * 3  # 384, already a multiple of 4
    xor = b"".join(bytes(c for p in px[y] for c in (p[2], p[1], p[0]))
                   for y in range(size - 1, -1, -1))
    and_mask = b"\0" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0,
                         row_bytes * size + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", size % 256, size % 256, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + image


def ico_of_png(png_bytes, size):
    """An icon file holding one PNG-compressed image, as Windows takes one of 256 x 256."""
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", size % 256, size % 256, 0, 0, 1, 24, len(png_bytes), 6 + 16)
    return directory + png_bytes


if __name__ == "__main__":
    out = Path(__file__).resolve().parent.parent / "resources" / "icons"
    out.mkdir(parents=True, exist_ok=True)
    window = png(draw(256))
    (out / "fendrel.png").write_bytes(window)
    (out / "fendrel-window.ico").write_bytes(ico_of_png(window, 256))
    (out / "fendrel.ico").write_bytes(ico_24bit(draw(128)))
