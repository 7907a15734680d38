#!/usr/bin/env python3
"""Compares two PNG pictures of the same size pixel by pixel.

compare_png.py A.png B.png [--tolerance N] [--max-share S]
A pixel differs when any channel is more than N (0-255) apart; the pictures match when at most
the share S of pixels differ. Prints the share and exits 0 on a match, 1 otherwise, 2 on a bad
file. Plain Python: only 8-bit RGB and RGBA files, as the game writes them.
"""
import argparse
import struct
import sys
import zlib


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures are read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--tolerance", type=int, default=24)
    ap.add_argument("--max-share", type=float, default=0.01)
    opt = ap.parse_args()
    try:
        wa, ha, ca, ra = load(opt.a)
        wb, hb, cb, rb = load(opt.b)
    except (OSError, ValueError, zlib.error) as e:
        print(f"compare_png: {e}", file=sys.stderr)
        return 2
    if (wa, ha) != (wb, hb):
        print(f"compare_png: sizes differ: {wa}x{ha} and {wb}x{hb}", file=sys.stderr)
        return 1
    differ = 0
    for la, lb in zip(ra, rb):
        for x in range(wa):
            pa, pb = la[x * ca:x * ca + 3], lb[x * cb:x * cb + 3]
            if max(abs(pa[0] - pb[0]), abs(pa[1] - pb[1]), abs(pa[2] - pb[2])) > opt.tolerance:
                differ += 1
    share = differ / float(wa * ha)
    verdict = "match" if share <= opt.max_share else "differ"
    print(f"{opt.a} vs {opt.b}: {share * 100:.2f}% of pixels differ by more than {opt.tolerance} ({verdict})")
    return 0 if share <= opt.max_share else 1


if __name__ == "__main__":
    sys.exit(main())
