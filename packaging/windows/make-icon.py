#!/usr/bin/env python3
"""Draws mathpaper.ico, the programs' icon: a sheet with question lines and a red tick, at
the sizes Windows asks for (16 to 256 pixels), each a PNG inside the .ico. Only the standard
library; run it again after a change to the drawing:  python3 make-icon.py mathpaper.ico
With --welcome it draws instead the picture of the installer's welcome and finish pages, the
same sheet on a pale blue band, as the 164 by 314 pixel BMP that NSIS takes; the build makes it
so:  python3 make-icon.py --welcome welcome.bmp"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)
SAMPLES = 4  # per pixel and axis, for smooth edges


def colour_at(x, y):
    """The colour (r, g, b, a) of the point (x, y) of the unit square, y downwards."""
    # The tick, over everything: two strokes from (0.50, 0.66) down to (0.62, 0.80), up to (0.90, 0.42).
    for (x0, y0, x1, y1) in ((0.48, 0.64, 0.62, 0.80), (0.62, 0.80, 0.92, 0.40)):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        if px * px + py * py < 0.055 ** 2:
            return (214, 48, 49, 255)
    # The sheet with a grey edge.
    left, top, right, bottom = 0.14, 0.06, 0.80, 0.94
    if left <= x <= right and top <= y <= bottom:
        if min(x - left, right - x, y - top, bottom - y) < 0.035:
            return (120, 130, 140, 255)
        # Four question lines.
        for row in range(4):
            line = 0.24 + row * 0.16
            if abs(y - line) < 0.028 and 0.24 <= x <= (0.70 if row % 2 == 0 else 0.58):
                return (41, 98, 190, 255)
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def pixels(size):
    rows = []
    for j in range(size):
        row = bytearray([0])  # PNG filter: none
        for i in range(size):
            total = [0, 0, 0, 0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    r, g, b, a = colour_at((i + (si + 0.5) / SAMPLES) / size,
                                           (j + (sj + 0.5) / SAMPLES) / size)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            alpha = total[3] / (SAMPLES * SAMPLES)
            if total[3] == 0:
                row += bytes(4)
            else:
                row += bytes(round(c / total[3]) for c in total[:3]) + bytes([round(alpha)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels(size), 9)) + chunk(b"IEND", b""))


def ico(sizes):
    images = [png(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        side = 0 if size == 256 else size  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


WELCOME_WIDTH, WELCOME_HEIGHT = 164, 314
# Where the sheet stands on the picture: its square's side and top left corner, in pixels.
WELCOME_SHEET = (132, 16, 42)


def welcome_background(y):
    """The band's colour at the height y (0 at the top, 1 at the bottom): pale blue, paler below."""
    top, bottom = (214, 228, 247), (246, 249, 253)
    return tuple(round(t + (b - t) * y) for t, b in zip(top, bottom))


def welcome():
    """The picture of the welcome and finish pages as a 24-bit BMP, rows bottom up."""
    side, left, top = WELCOME_SHEET
    rows = []
    for j in range(WELCOME_HEIGHT):
        background = welcome_background(j / (WELCOME_HEIGHT - 1))
        row = bytearray()
        for i in range(WELCOME_WIDTH):
            total = [0, 0, 0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    x = (i + (si + 0.5) / SAMPLES - left) / side
                    y = (j + (sj + 0.5) / SAMPLES - top) / side
                    r, g, b, a = colour_at(x, y) if 0 <= x <= 1 and 0 <= y <= 1 else (0, 0, 0, 0)
                    for k, (c, under) in enumerate(zip((r, g, b), background)):
                        total[k] += (c * a + under * (255 - a)) / 255
            r, g, b = (round(c / (SAMPLES * SAMPLES)) for c in total)
            row += bytes((b, g, r))  # BMP keeps blue first
        row += bytes(-len(row) % 4)
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, WELCOME_WIDTH, WELCOME_HEIGHT, 1, 24, 0, len(pixels),
                       2835, 2835, 0, 0)  # 72 dpi
    return header + info + pixels


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--welcome":
        with open(sys.argv[2] if len(sys.argv) > 2 else "welcome.bmp", "wb") as f:
            f.write(welcome())
    else:
        with open(sys.argv[1] if len(sys.argv) > 1 else "mathpaper.ico", "wb") as f:
            f.write(ico(SIZES))
