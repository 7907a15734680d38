# The timed levels' course: the road deck of the bridges, their pillars, the guard rails and the
# speed bumps. Each is made to fit the unit box of the primitive it replaces (a cylinder pillar as
# the unit cylinder, the rest as the unit cube) because every one has its own length or height.
from common.geo import Model, Node, box, lathe, panel
from common import materials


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


def models():
    materials.PALETTE.update({
        "pillar_grey": ((0.62, 0.60, 0.56), 0.9), "pillar_grey_seam": ((0.52, 0.50, 0.47), 0.9),
        "pillar_clay": ((0.55, 0.38, 0.26), 0.9), "pillar_clay_seam": ((0.46, 0.31, 0.21), 0.9),
        "asphalt": ((0.24, 0.25, 0.28), 0.9), "deck_under": ((0.50, 0.49, 0.47), 0.9),
        "rail_paint": ((0.85, 0.20, 0.18), 0.5), "rail_post": ((0.35, 0.36, 0.38), 0.6),
        "rail_paint_gold": ((0.95, 0.75, 0.15), 0.5), "bump_yellow": ((0.95, 0.75, 0.15), 0.6),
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
    ]
