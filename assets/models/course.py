# The timed levels' course: the road deck of the bridges, their pillars, the guard rails and the
# speed bumps. Each is made to fit the unit box of the primitive it replaces (a cylinder pillar as
# the unit cylinder, the rest as the unit cube) because every one has its own length or height.
import random

from common.geo import Model, Node, box, lathe, panel, prism
from common import materials

# The centre line's dashes: a node for each count, the scene picks the one that keeps a dash near
# DASH_PERIOD metres apart on its slab (the line is stretched to each slab's own length).
DASH_COUNTS = range(1, 7)
DASH_PERIOD = 8.0


def pillar(mat):
    """A bridge pier: a round column with a foot and a capital, in the unit cylinder."""
    P = [lathe([(0.5, -0.5), (0.5, -0.47), (0.44, -0.45), (0.42, 0.44), (0.48, 0.46), (0.5, 0.5)], mat=mat, n=16)]
    return P


def deck():
    """A bridge's road slab in the unit cube: asphalt on top, concrete kerbs and a girder under it."""
    P = [box((1.0, 0.6, 1.0), at=(0, 0.2, 0), mat="asphalt")]
    for x in (-0.47, 0.47):
        P.append(box((0.06, 0.16, 1.0), at=(x, 0.5 - 0.08 + 0.0, 0), mat="concrete"))
    P.append(box((0.9, 0.4, 1.0), at=(0, -0.3, 0), mat="deck_under"))
    return P


def rail():
    """A guard rail in the unit cube, long along z: two rounded beams on short posts."""
    P = []
    for y in (0.1, 0.36):
        P.append(box((0.5, 0.24, 1.0), at=(0, y, 0), mat="rail_paint", bevel=0.08, seg=2))
    P.append(box((0.3, 1.0, 1.0), at=(0, 0, 0), mat="rail_post"))
    for y in (-0.05, 0.5):
        P.append(panel(1.0, 0.06, at=(0.251, y * 0.5 + 0.06, 0), mat="white", rot=(0, 90, 0)))
        P.append(panel(1.0, 0.06, at=(-0.251, y * 0.5 + 0.06, 0), mat="white", rot=(0, -90, 0)))
    return P


def bump():
    """A speed bump in the unit cube: a rounded hump in yellow and black bands across the road."""
    P = []
    bands = 6
    for i in range(bands):
        x = -0.5 + (i + 0.5) / bands
        P.append(box((1.0 / bands, 1.0, 1.0), at=(x, 0, 0), mat="bump_yellow" if i % 2 == 0 else "black",
                     bevel=0.3, seg=2, drop=("-y",)))
    return P


def paint(z0, z1, mat, rng, pieces=4, sides=False):
    """Paint along z from z0 to z1 on the unit box's top, in a few lengths of slightly different wear
    so that a long line does not read as one flat bar. Only a long line's sides are worth drawing:
    a dash is 2 cm thick and its edges are never seen."""
    P = []
    step = (z1 - z0) / pieces
    for k in range(pieces):
        mat_k = mat + rng.choice(("", "_worn"))
        P.append(panel(1.0, step, at=(0, 0.5, z0 + (k + 0.5) * step), mat=mat_k, rot=(-90, 0, 0)))
        if sides:
            for x in (-0.5, 0.5):
                P.append(panel(step, 1.0, at=(x, 0, z0 + (k + 0.5) * step), mat=mat_k, rot=(0, 90 if x > 0 else -90, 0)))
    return P


def dashes(n, mat, seed):
    """A dashed centre line of n dashes in the unit box, each dash over 55 % of its stretch."""
    rng = random.Random(seed)
    P = []
    for k in range(n):
        mid = -0.5 + (k + 0.5) / n
        half = 0.55 / n / 2
        P += paint(mid - half, mid + half, mat, rng, pieces=2)
    return P


def markings():
    """The painted lines of both valleys' roads: solid edge lines and the dashed centre lines."""
    nodes = []
    for i, (colour, seed) in enumerate((("yellow", 11), ("white", 12))):
        for n in DASH_COUNTS:
            nodes.append(Node("centre_%s_%d" % (colour, n), at=(i * 3, 0, n * 2)).add(dashes(n, "paint_" + colour, seed + n)))
    for i, (colour, seed) in enumerate((("white", 21), ("orange", 22))):
        nodes.append(Node("edge_" + colour, at=(6 + i * 3, 0, 0)).add(
            paint(-0.5, 0.5, "paint_" + colour, random.Random(seed), pieces=6, sides=True)))
    return Model("models/course/markings.glb", nodes, ground=False, ao_distance=0.01, ao_strength=0.0)


def ramp():
    """The tour's concrete ramps in the unit cube: a slab with grooves across its top for grip and
    yellow and black warning bands down both edges."""
    P = [box((1.0, 1.0, 1.0), mat="ramp_concrete")]
    grooves = 10
    for k in range(grooves):
        z = -0.5 + (k + 0.5) / grooves
        P.append(panel(0.84, 0.012, at=(0, 0.5005, z), mat="ramp_groove", rot=(-90, 0, 0)))
    bands = 8
    for side in (-1, 1):
        for k in range(bands):
            z = -0.5 + (k + 0.5) / bands
            P.append(panel(0.05, 1.0 / bands, at=(side * 0.47, 0.5005, z), mat="bump_yellow" if k % 2 else "black",
                           rot=(-90, 0, 0)))
    return P


def bridge():
    """The tour's wooden bridge over the river in the unit cube: planks across it on two beams."""
    P = [box((0.9, 0.5, 1.0), at=(0, -0.25, 0), mat="bridge_beam")]
    planks = 24
    rng = random.Random(71)
    for k in range(planks):
        z = -0.5 + (k + 0.5) / planks
        P.append(box((1.0, 0.5, 0.9 / planks), at=(0, 0.25, z), mat=rng.choice(("plank", "plank_dark", "plank")),
                     drop=("-y",)))
    return P


def wooden_rail():
    """The bridge's hand rail in the unit cube, long along z: a rounded beam."""
    c = 0.25  # the long edges chamfered; the ends stay square, as they meet the posts' line
    outline = [(-0.5, -0.5 + c), (-0.5 + c, -0.5), (0.5 - c, -0.5), (0.5, -0.5 + c), (0.5, 0.5 - c), (0.5 - c, 0.5),
               (-0.5 + c, 0.5), (-0.5, 0.5 - c)]
    return [prism(outline, 1.0, mat="bridge_rail")]


def models():
    materials.PALETTE.update({
        "pillar_grey": ((0.62, 0.60, 0.56), 0.9), "pillar_grey_seam": ((0.52, 0.50, 0.47), 0.9),
        "pillar_clay": ((0.55, 0.38, 0.26), 0.9), "pillar_clay_seam": ((0.46, 0.31, 0.21), 0.9),
        "asphalt": ((0.24, 0.25, 0.28), 0.9), "deck_under": ((0.50, 0.49, 0.47), 0.9),
        "rail_paint": ((0.85, 0.20, 0.18), 0.5), "rail_post": ((0.35, 0.36, 0.38), 0.6),
        "rail_paint_gold": ((0.95, 0.75, 0.15), 0.5), "bump_yellow": ((0.95, 0.75, 0.15), 0.6),
        "ramp_concrete": ((0.62, 0.60, 0.56), 0.9), "ramp_groove": ((0.50, 0.48, 0.45), 0.9),
        "bridge_beam": ((0.40, 0.30, 0.20), 0.9), "plank": ((0.55, 0.45, 0.35), 0.9),
        "plank_dark": ((0.49, 0.39, 0.29), 0.9), "bridge_rail": ((0.40, 0.30, 0.20), 0.9),
        # The levels' paint, as their scenes had it, and a little duller where it has worn.
        "paint_yellow": ((0.95, 0.85, 0.30), 0.6), "paint_yellow_worn": ((0.88, 0.80, 0.36), 0.7),
        "paint_white": ((0.95, 0.95, 0.93), 0.6), "paint_white_worn": ((0.86, 0.86, 0.85), 0.7),
        "paint_orange": ((0.95, 0.60, 0.20), 0.6), "paint_orange_worn": ((0.87, 0.58, 0.26), 0.7),
    })
    gold = rail()
    for p in gold:
        p.mats = ["rail_paint_gold" if m == "rail_paint" else m for m in p.mats]
    return [
        Model("models/course/pillar_grey.glb", [Node("pillar").add(pillar("pillar_grey"))], ground=False,
              ao_distance=0.1),
        Model("models/course/pillar_clay.glb", [Node("pillar").add(pillar("pillar_clay"))], ground=False,
              ao_distance=0.1),
        Model("models/course/deck.glb", [Node("deck").add(deck())], ground=False, ao_distance=0.1),
        Model("models/course/rail_red.glb", [Node("rail").add(rail())], ground=False, ao_distance=0.1),
        Model("models/course/rail_gold.glb", [Node("rail").add(gold)], ground=False, ao_distance=0.1),
        Model("models/course/bump.glb", [Node("bump").add(bump())], ground=False, ao_distance=0.1),
        markings(),
        Model("models/course/ramp.glb", [Node("ramp").add(ramp())], ground=False, ao_distance=0.05),
        Model("models/course/bridge.glb", [Node("deck").add(bridge()), Node("rail", at=(3, 0, 0)).add(wooden_rail())],
              ground=False, ao_distance=0.05),
    ]
