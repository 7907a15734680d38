# The floors scenes stand on where they have no terrain: the main menus' meadow and road, the garage's
# concrete and its ceiling lamps, the levels' showroom pad and the celebration's snow. Each is made
# in the unit shape of the primitive it replaces (a plane, box or cylinder) that its scene stretches,
# so its patches of colour are laid out in fractions of the floor, not in metres.
import math
import random

from common.geo import Model, Node, Part, box, cylinder, lathe, panel
from common import materials


def value_noise(seed, cells):
    """A smooth seeded field over the unit square, 0..1: random values on a coarse grid, eased
    between. The values are drawn in grid order, so the field is the seed's alone."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]

    def at(u, v):
        x, y = u * cells, v * cells
        i, j = min(int(x), cells - 1), min(int(y), cells - 1)
        fx, fy = x - i, y - j
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[i][j] * (1 - fx) + grid[i + 1][j] * fx
        b = grid[i][j + 1] * (1 - fx) + grid[i + 1][j + 1] * fx
        return a * (1 - fy) + b * fy
    return at


def patches(n, m, shades, seed, jitter=0.3, y=0.0, x_range=(-0.5, 0.5), z_range=(-0.5, 0.5), noise_cells=5,
            per_cell=False):
    """An n x m grid of triangles over a flat rectangle, its inner corners moved by a seeded jitter,
    each triangle (or each cell, per_cell) painted one of shades by a smooth noise, so the colour
    lies in irregular patches."""
    rng = random.Random(seed)
    field = value_noise(seed + 1, noise_cells)
    (x0, x1), (z0, z1) = x_range, z_range
    pts = {}
    for i in range(n + 1):
        for j in range(m + 1):
            u, v = i / n, j / m
            if 0 < i < n and 0 < j < m:
                u += rng.uniform(-jitter, jitter) / n
                v += rng.uniform(-jitter, jitter) / m
            pts[(i, j)] = (u, v)
    verts = [(x0 + (x1 - x0) * pts[k][0], y, z0 + (z1 - z0) * pts[k][1]) for k in sorted(pts)]
    index = {k: n_ for n_, k in enumerate(sorted(pts))}
    faces, mats = [], []
    for i in range(n):
        for j in range(m):
            a, b, c, d = index[(i, j)], index[(i + 1, j)], index[(i + 1, j + 1)], index[(i, j + 1)]
            tris = [(a, d, c), (a, c, b)] if rng.random() < 0.5 else [(a, d, b), (b, d, c)]
            cu = sum(pts[k][0] for k in ((i, j), (i + 1, j + 1))) / 2
            cv = sum(pts[k][1] for k in ((i, j), (i + 1, j + 1))) / 2
            shade = None
            for t in tris:
                if shade is None or not per_cell:
                    k = min(len(shades) - 1, int(field(cu, cv) * len(shades) * 0.999 + rng.uniform(-0.35, 0.35)))
                    shade = shades[max(0, k)]
                faces.append(t)
                mats.append(shade)
    return Part(verts, faces, mats, False)


def meadow():
    """The main menus' grass: patches of four greens over the unit plane."""
    return [patches(22, 22, ["grass_dark", "grass", "grass_light", "grass_dry"], seed=31, noise_cells=6)]


def dirt_road():
    """A farm track along z in the unit plane: two worn wheel tracks, a grassy crown between them
    and ragged edges, in short lengths of slightly different dirt."""
    rng = random.Random(41)
    bands = [(-0.5, -0.42, "road_verge"), (-0.42, -0.22, "road_track"), (-0.22, 0.22, "road_crown"),
             (0.22, 0.42, "road_track"), (0.42, 0.5, "road_verge")]
    rows = 40
    P = []
    cuts = [[rng.uniform(-0.03, 0.03) for _ in range(rows + 1)] for _ in bands]
    for r in range(rows):
        z0, z1 = -0.5 + r / rows, -0.5 + (r + 1) / rows
        for k, (a, b, mat) in enumerate(bands):
            a0 = a + (cuts[k][r] if k else 0)
            a1 = a + (cuts[k][r + 1] if k else 0)
            b0 = b + (cuts[k + 1][r] if k + 1 < len(bands) else 0)
            b1 = b + (cuts[k + 1][r + 1] if k + 1 < len(bands) else 0)
            shade = mat + ("_dark" if rng.random() < 0.3 and mat != "road_verge" else "")
            P.append(Part([(a0, 0, z0), (b0, 0, z0), (b1, 0, z1), (a1, 0, z1)], [(0, 3, 2, 1)], [shade]))
    return P


def asphalt_road():
    """The missions menu's street along z in the unit plane: asphalt in lengths of two greys, white
    edge lines and a dashed centre line."""
    rng = random.Random(42)
    rows = 20
    P = []
    for r in range(rows):
        z0, z1 = -0.5 + r / rows, -0.5 + (r + 1) / rows
        mat = rng.choice(("asphalt", "asphalt_worn"))
        for a, b, m in ((-0.5, -0.44, "line_paint"), (-0.44, -0.02, mat), (-0.02, 0.02, mat), (0.02, 0.44, mat),
                        (0.44, 0.5, "line_paint")):
            if a == -0.02 and r % 2 == 0:
                m = "line_paint"
            P.append(Part([(a, 0, z0), (b, 0, z0), (b, 0, z1), (a, 0, z1)], [(0, 3, 2, 1)], [m]))
    return P


def garage_floor():
    """The garage's concrete in the unit plane: slabs of three greys, dark joints between them, a
    yellow bay line round the turntable's square."""
    P = [patches(10, 10, ["floor_dark", "floor", "floor_light"], seed=51, jitter=0.0, noise_cells=4,
                 per_cell=True)]
    joints = 10
    for k in range(1, joints):
        t = -0.5 + k / joints
        P.append(panel(0.003, 1.0, at=(t, 0.002, 0), mat="floor_joint", rot=(-90, 0, 0)))
        P.append(panel(1.0, 0.003, at=(0, 0.002, t), mat="floor_joint", rot=(-90, 0, 0)))
    # The bay: the turntable is 8.8 m across on a 60 m floor.
    half = 5.4 / 60
    for s in (-1, 1):
        P.append(panel(2 * half + 0.004, 0.004, at=(0, 0.004, s * half), mat="bay_yellow", rot=(-90, 0, 0)))
        P.append(panel(0.004, 2 * half, at=(s * half, 0.004, 0), mat="bay_yellow", rot=(-90, 0, 0)))
    return P


def ceiling_lamp():
    """A strip light of the garage's ceiling, 6 x 0.15 x 0.6 about its middle: a dark housing, the
    glowing diffuser under it, two hangers."""
    P = [box((6.0, 0.09, 0.6), at=(0, 0.03, 0), mat="metal", bevel=0.02, seg=1)]
    P.append(box((5.8, 0.06, 0.48), at=(0, -0.045, 0), mat="lamp_glow", bevel=0.02, seg=1))
    for x in (-2.4, 2.4):
        P.append(cylinder(0.015, 0.4, at=(x, 0.27, 0), mat="metal", n=6))
    return P


def snow_stage():
    """The celebration's snowfield in the unit box: a top of whites and cold blues in patches, its
    sides in packed snow."""
    P = [patches(12, 8, ["snow_shade", "snow", "snow_bright"], seed=61, y=0.5, noise_cells=4)]
    P.append(box((1.0, 1.0, 1.0), mat="snow_side", drop=("+y", "-y")))
    return P


def snow_street():
    """The celebration's street in the unit box: grey slush with two darker tracks, snow banks at
    its edges."""
    P = []
    for a, b, m in ((-0.5, -0.42, "snow"), (-0.42, -0.3, "slush"), (-0.3, -0.12, "slush_track"), (-0.12, 0.12, "slush"),
                    (0.12, 0.3, "slush_track"), (0.3, 0.42, "slush"), (0.42, 0.5, "snow")):
        # The street runs along x (60 m by 5): the bands go across z.
        P.append(Part([(-0.5, 0.5, a), (0.5, 0.5, a), (0.5, 0.5, b), (-0.5, 0.5, b)], [(0, 3, 2, 1)], [m]))
    P.append(box((1.0, 1.0, 1.0), mat="slush", drop=("+y", "-y")))
    return P


def showroom_pad():
    """The levels' showroom: a round concrete platform in the unit cylinder, its rim rounded."""
    return [lathe([(0.0, -0.5), (0.5, -0.5), (0.5, 0.4), (0.49, 0.47), (0.47, 0.5), (0.0, 0.5)], mat="pad_concrete",
                  n=48, mats=["pad_concrete", "pad_concrete", "pad_rim", "pad_rim", "pad_concrete"])]


def showroom_ring():
    """The orange ring painted round the turntable, in the unit cylinder (18 m across, 2 cm thick):
    orange with white dashes every few metres round it."""
    n = 48
    P = []
    for i in range(n):
        a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
        mat = "ring_white" if i % 6 == 0 else "ring_orange"
        pts = [(0.5 * math.cos(a0), 0.5, -0.5 * math.sin(a0)), (0.5 * math.cos(a1), 0.5, -0.5 * math.sin(a1)),
               (0.0, 0.5, 0.0)]
        P.append(Part(pts, [(0, 1, 2)], [mat]))
    return P


def showroom_inner():
    """The turntable's plate inside the ring, in the unit cylinder: rings of two greys like a
    machined plate, and a darker hub."""
    profile = [(0.0, 0.5)]
    mats = []
    rings = 8
    for k in range(rings):
        profile.append(((k + 1) / rings * 0.5, 0.5))
        mats.append("plate_dark" if k == 0 else ("plate" if k % 2 else "plate_light"))
    return [lathe(list(reversed(profile)), mat="plate", n=40, mats=list(reversed(mats)), smooth=False)]


def models():
    materials.PALETTE.update({
        "grass": ((0.44, 0.56, 0.30), 0.9), "grass_dark": ((0.42, 0.54, 0.29), 0.9),
        "grass_light": ((0.46, 0.58, 0.31), 0.9), "grass_dry": ((0.48, 0.57, 0.31), 0.9),
        "grass_deep": ((0.36, 0.50, 0.30), 0.9), "grass_deep_dark": ((0.34, 0.48, 0.29), 0.9),
        "grass_deep_light": ((0.38, 0.52, 0.31), 0.9), "grass_deep_dry": ((0.40, 0.52, 0.30), 0.9),
        "road_crown": ((0.54, 0.46, 0.32), 0.9), "road_crown_dark": ((0.50, 0.43, 0.30), 0.9),
        "road_track": ((0.50, 0.39, 0.28), 0.9), "road_track_dark": ((0.45, 0.35, 0.25), 0.9),
        "road_verge": ((0.47, 0.50, 0.30), 0.9),
        "asphalt": ((0.30, 0.30, 0.32), 0.9), "asphalt_worn": ((0.33, 0.33, 0.35), 0.9),
        "line_paint": ((0.86, 0.86, 0.82), 0.6),
        "floor": ((0.20, 0.21, 0.24), 0.7), "floor_dark": ((0.18, 0.19, 0.22), 0.7),
        "floor_light": ((0.23, 0.24, 0.27), 0.7), "floor_joint": ((0.12, 0.12, 0.14), 0.8),
        "bay_yellow": ((0.92, 0.72, 0.16), 0.6), "lamp_glow": ((1.0, 0.97, 0.85), 0.2),
        "snow": ((0.92, 0.94, 0.98), 0.8), "snow_shade": ((0.86, 0.89, 0.96), 0.8),
        "snow_bright": ((0.97, 0.98, 1.0), 0.8), "snow_side": ((0.84, 0.87, 0.93), 0.8),
        "slush": ((0.34, 0.35, 0.38), 0.8), "slush_track": ((0.27, 0.28, 0.31), 0.8),
        "pad_concrete": ((0.50, 0.52, 0.56), 0.9), "pad_rim": ((0.58, 0.60, 0.63), 0.9),
        "ring_orange": ((0.96, 0.62, 0.16), 0.6), "ring_white": ((0.95, 0.95, 0.93), 0.6),
        "plate": ((0.42, 0.44, 0.48), 0.5), "plate_light": ((0.44, 0.46, 0.50), 0.5),
        "plate_dark": ((0.36, 0.37, 0.40), 0.5),
    })
    deep = {"grass": "grass_deep", "grass_dark": "grass_deep_dark", "grass_light": "grass_deep_light",
            "grass_dry": "grass_deep_dry"}
    flat = dict(ground=False, ao_distance=0.01, ao_strength=0.0)
    return [
        # The main menus' meadow and, repainted darker, the missions menu's.
        Model("models/grounds/meadow.glb", [Node("meadow").add(meadow()),
                                            Node("meadow_deep", recolour=deep).add(meadow())], **flat),
        Model("models/grounds/road.glb", [Node("dirt").add(dirt_road()),
                                          Node("asphalt", at=(3, 0, 0)).add(asphalt_road())], **flat),
        Model("models/grounds/garage_floor.glb", [Node("floor").add(garage_floor())], **flat),
        Model("models/grounds/ceiling_lamp.glb", [Node("lamp").add(ceiling_lamp())], ground=False,
              ao_distance=0.1),
        Model("models/grounds/snow.glb", [Node("stage").add(snow_stage()),
                                          Node("street", at=(3, 0, 0)).add(snow_street())], **flat),
        Model("models/grounds/showroom.glb", [Node("pad").add(showroom_pad()),
                                              Node("ring", at=(3, 0, 0)).add(showroom_ring()),
                                              Node("inner", at=(6, 0, 0)).add(showroom_inner())], **flat),
    ]
