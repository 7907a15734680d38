#!/usr/bin/env python3
"""Writes ground.png beside this script: the ground's detail texture, 128 x 128, tiling.

Each channel is a grey detail pattern around mid-grey that the ground shader multiplies into the
terrain's own colour: red for grass (fine blades over soft clumps), green for dirt (pebbles and
ruts), blue for the road (gravel grain). Seeded, so every run writes the same bytes:
    python3 platform/render/gl/textures/ground.py [OUT]   (OUT: ground.png beside this script)
"""
import math
import os
import random
import struct
import sys
import zlib

SIZE = 128
rng = random.Random(23)


def lattice(cells):
    return [[rng.random() for _ in range(cells)] for _ in range(cells)]


def value_noise(grid, x, y):
    """Smooth noise over a grid that wraps, so the texture tiles."""
    cells = len(grid)
    gx, gy = x * cells / SIZE, y * cells / SIZE
    ix, iy = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - ix, gy - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = grid[iy % cells][ix % cells]
    b = grid[iy % cells][(ix + 1) % cells]
    c = grid[(iy + 1) % cells][ix % cells]
    d = grid[(iy + 1) % cells][(ix + 1) % cells]
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def octaves(grids, weights, x, y):
    return sum(w * value_noise(g, x, y) for g, w in zip(grids, weights)) / sum(weights)


grass = [lattice(4), lattice(16), lattice(64)]
dirt = [lattice(16), lattice(64), lattice(128)]
gravel = [lattice(32), lattice(128)]
speck = [[rng.random() for _ in range(SIZE)] for _ in range(SIZE)]


def clamp(v):
    return max(0, min(255, int(round(v * 255))))


rows = []
for y in range(SIZE):
    row = bytearray([0])  # filter: none
    for x in range(SIZE):
        # Grass: clumps, with thin bright and dark blades across them.
        g = octaves(grass, (0.5, 0.3, 0.2), x, y)
        blade = speck[y][x]
        g = 0.5 + (g - 0.5) * 0.8 + (blade - 0.5) * 0.25
        # Dirt: soft ruts with pebbles, a pebble lighter on top.
        d = octaves(dirt, (0.45, 0.35, 0.2), x, y)
        pebble = 0.18 if speck[(y * 7) % SIZE][(x * 3) % SIZE] > 0.93 else 0.0
        d = 0.5 + (d - 0.5) * 0.9 + pebble
        # Road: fine, even grain.
        r = octaves(gravel, (0.4, 0.6), x, y)
        r = 0.5 + (r - 0.5) * 0.6 + (speck[(y * 5) % SIZE][(x * 11) % SIZE] - 0.5) * 0.15
        row += bytes((clamp(g), clamp(d), clamp(r)))
    rows.append(bytes(row))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
png += chunk(b"IEND", b"")
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "ground.png")
with open(out, "wb") as f:
    f.write(png)
