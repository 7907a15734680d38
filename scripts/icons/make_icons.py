"""Draws the game's icon (a truck with a crate on an orange tile) and writes it as the window's
BMP and the desktop's PNGs: `python3 scripts/icons/make_icons.py` rewrites assets/icons/."""
import os
import struct
import zlib

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "icons"))
ORANGE = (0.96, 0.55, 0.12)
NAVY = (0.10, 0.16, 0.32)
CRATE = (0.80, 0.55, 0.28)
WHITE = (1.0, 1.0, 1.0)


def rounded(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def colour_at(x, y):
    """The icon on a unit square, y down; None where it is transparent."""
    if not rounded(x, y, 0.02, 0.02, 0.98, 0.98, 0.18):
        return None
    c = ORANGE
    if rounded(x, y, 0.36, 0.22, 0.70, 0.52, 0.03):
        c = CRATE
        if abs(x - 0.53) < 0.025 or abs(y - 0.37) < 0.02:
            c = (0.62, 0.40, 0.18)
    if rounded(x, y, 0.12, 0.52, 0.80, 0.62, 0.02):   # bed
        c = NAVY
    if rounded(x, y, 0.70, 0.34, 0.90, 0.66, 0.05):   # cab
        c = NAVY
    if rounded(x, y, 0.75, 0.39, 0.86, 0.48, 0.02):   # window
        c = WHITE
    for wx in (0.28, 0.76):                           # wheels
        d = (x - wx) ** 2 + (y - 0.70) ** 2
        if d <= 0.095 ** 2:
            c = NAVY if d > 0.04 ** 2 else WHITE
    return c


def render(size, samples=4):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    if c:
                        acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 1
            n = samples * samples
            a = acc[3] / n
            rgb = [acc[i] / acc[3] if acc[3] else 0 for i in range(3)]
            row.append(tuple(int(round(v * 255)) for v in rgb) + (int(round(a * 255)),))
        rows.append(row)
    return rows


def png(rows):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    h = len(rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", h, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp(rows):
    """32-bit BMP with an alpha mask (BITMAPV4HEADER), bottom-up, as SDL_LoadBMP reads it."""
    h = len(rows)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    header_size = 108
    offset = 14 + header_size
    info = struct.pack("<IiiHHIIiiII", header_size, h, h, 1, 32, 3, len(pixels), 2835, 2835, 0, 0)
    masks = struct.pack("<IIII", 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000)
    colourspace = struct.pack("<I", 0x73524742) + b"\0" * 36 + b"\0" * 12
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return file_header + info + masks + colourspace + pixels


os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "boxhaul.bmp"), "wb") as f:
    f.write(bmp(render(64)))
for size in (48, 128, 256):
    with open(os.path.join(OUT, "boxhaul-%d.png" % size), "wb") as f:
        f.write(png(render(size, 3 if size > 64 else 4)))
