# Trees: the forest's four pines, the levels', the tour's and the menus' trees, a broadleaf and the
# celebration's fir. Each stands on its origin; crowns are faceted and jittered from a seed so no
# two kinds share a silhouette.
import math
import random

from common.geo import Model, Node, Part, cylinder, prism, sphere
from common import materials


def trunk(radius, height, mat="bark", n=7, flare=1.35):
    """A trunk a little wider at its foot, standing on y = 0."""
    return cylinder(radius * flare, height, at=(0, height / 2, 0), mat=mat, n=n, radius2=radius * 0.8, smooth=False)


def tier(r, h, y, mat, rng, n=11):
    """One layer of a pine: a cone whose rim is cut into points (every other corner pulled in) and
    drooping under itself; `y` is the middle of its height, as the primitive cone's centre."""
    y0 = y - h / 2
    rings = [(0.62, 0.0), (1.0, 0.14), (0.55, 0.55)]  # (radius share, height share), bottom first
    turn = rng.uniform(0, 2 * math.pi)
    verts, faces = [], []
    for i in range(n):
        a = turn + 2 * math.pi * i / n
        for j, (k, t) in enumerate(rings):
            kk = k * (0.8 if (i % 2 and j == 1) else 1.0) * rng.uniform(0.93, 1.07)
            verts.append((r * kk * math.cos(a), y0 + h * t + (rng.uniform(-0.05, 0.05) * h if j else 0),
                          -r * kk * math.sin(a)))
    apex = len(verts)
    verts.append((rng.uniform(-0.04, 0.04) * r, y0 + h, rng.uniform(-0.04, 0.04) * r))
    m = len(rings)
    for i in range(n):
        i2 = (i + 1) % n
        for j in range(m - 1):
            faces.append((i * m + j, i2 * m + j, i2 * m + j + 1, i * m + j + 1))
        faces.append((i * m + m - 1, i2 * m + m - 1, apex))
    faces.append(tuple(i * m for i in reversed(range(n))))
    # Quads of jittered corners are not flat: each is drawn as two triangles, split the same way always.
    tris = []
    for f in faces:
        if len(f) == 4:
            tris += [(f[0], f[1], f[2]), (f[0], f[2], f[3])]
        else:
            tris.append(f)
    return Part(verts, tris, [mat] * len(tris), False)


def pine(seed, trunk_h, trunk_r, tiers, greens):
    """tiers: (radius, height, centre y) of each layer, bottom first, as the primitive cones were."""
    rng = random.Random(seed)
    P = [trunk(trunk_r, trunk_h)] if trunk_h else []
    for i, (r, h, y) in enumerate(tiers):
        P.append(tier(r, h, y, greens[i % len(greens)], rng))
    return P


def broadleaf(seed, height=6.0, crown=2.2, greens=("leaf", "leaf_dark", "leaf_light")):
    """A round tree of a few faceted balls on a trunk."""
    rng = random.Random(seed)
    th = height * 0.5
    P = [trunk(0.22, th + 0.4, n=7)]
    blobs = [(0, th + crown * 0.7, 0, crown)]
    for i in range(5):
        a = 2 * math.pi * i / 5 + rng.uniform(-0.3, 0.3)
        blobs.append((math.cos(a) * crown * 0.6, th + crown * rng.uniform(0.4, 1.1), math.sin(a) * crown * 0.6,
                      crown * rng.uniform(0.5, 0.7)))
    for k, (x, y, z, r) in enumerate(blobs):
        P.append(sphere((r, r * 0.9, r), at=(x, y, z), mat=greens[k % len(greens)], subdiv=1, jitter=0.08,
                        seed=seed * 31 + k))
    return P


def xmas(seed):
    """The celebration's fir: two tiers, baubles and a gold star."""
    rng = random.Random(seed)
    P = [trunk(0.25, 1.2, n=7)]
    P += pine(seed, 0.0, 0.0, [(1.6, 2.4, 2.0), (1.2, 2.0, 3.4)], ["pine", "pine_dark"])
    for i in range(10):
        a = i * 2.4
        y = rng.uniform(1.2, 3.6)
        r = 1.55 * (1 - (y - 0.8) / 4.0)
        P.append(sphere((0.11, 0.11, 0.11), at=(math.cos(a) * r, y, math.sin(a) * r),
                        mat=("bauble_red", "bauble_blue", "gold")[i % 3], subdiv=1))
    star = [(math.cos(math.pi / 2 + i * math.pi / 5) * (0.32 if i % 2 == 0 else 0.14),
             math.sin(math.pi / 2 + i * math.pi / 5) * (0.32 if i % 2 == 0 else 0.14)) for i in range(10)]
    P.append(prism(star, 0.1, at=(0, 4.6, 0), mat="gold", smooth=False))
    return P


PAL = {
    "pine": ((0.13, 0.38, 0.18), 0.9), "pine_dark": ((0.10, 0.30, 0.15), 0.9),
    "pine_light": ((0.20, 0.46, 0.22), 0.9), "pine_yellow": ((0.24, 0.42, 0.16), 0.9),
    "pine_olive": ((0.30, 0.46, 0.18), 0.9), "leaf": ((0.30, 0.62, 0.26), 0.9),
    "leaf_dark": ((0.22, 0.50, 0.22), 0.9), "leaf_light": ((0.42, 0.72, 0.30), 0.9),
    "bauble_red": ((0.90, 0.12, 0.12), 0.3), "bauble_blue": ((0.20, 0.45, 0.90), 0.3),
}


def models():
    materials.PALETTE.update(PAL)
    # The forest's four kinds, each 10 m tall (the forest scales them to each tree's height): the
    # trunk 4 m, the crowns where the old cones were (2.3 to 10 m), each kind layered its own way.
    forest = [
        ("pine_forest1", pine(11, 4.0, 0.275, [(2.25, 5.0, 4.8), (1.6, 4.0, 7.9), (0.9, 2.2, 9.0)],
                               ["pine", "pine_dark"])),
        ("pine_forest2", pine(12, 4.0, 0.275, [(1.9, 4.4, 4.6), (1.5, 3.8, 7.0), (1.0, 2.8, 8.7)],
                               ["pine_dark", "pine"])),
        ("pine_forest3", pine(13, 4.0, 0.275, [(2.45, 5.4, 5.0), (1.75, 4.4, 7.9)], ["pine_light", "pine"])),
        ("pine_forest4", pine(14, 4.0, 0.275, [(2.3, 3.6, 3.9), (1.9, 3.2, 5.8), (1.45, 2.8, 7.6), (0.9, 2.2, 9.0)],
                               ["pine_yellow", "pine_olive"])),
        # The levels' tree at scale 1: trunk 2.4 m, the crown cone 3.2 x 5 m around 4.2 m.
        ("cypress_levels", pine(21, 2.4, 0.25, [(1.6, 5.0, 4.2), (1.0, 2.4, 6.2)], ["pine_light", "pine"])),
        # The tour's tree as its prefab has it: the trunk from 1.5 m under the origin to 2.8 m, the
        # crown 2.2 x 3.7 m around 2.3 m; each tree scales it to its own crown.
        ("pine_tour", [trunk(0.225, 4.3, flare=1.1).moved((0, -1.5, 0))] +
         pine(22, 0, 0, [(1.09, 3.73, 2.32), (0.72, 2.0, 3.4)], ["pine", "pine_light"])),
        ("pine_menu", pine(23, 1.6, 0.19, [(1.3, 4.0, 3.6), (0.9, 2.4, 4.9)], ["pine", "pine_dark"])),
        ("broadleaf", broadleaf(31)),
        ("xmas_tree", xmas(41)),
    ]
    return [Model("models/trees/%s.glb" % name, [Node(name).add(parts)], ao_distance=1.2, ao_strength=0.5)
            for name, parts in forest]
