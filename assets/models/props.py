# Things the player picks up or carries: cardboard boxes, the tour's crate and the coins.
import math

from common.geo import Model, Node, box, lathe, prism
from common import materials


def cardboard(size, tape=True):
    """A taped cardboard box of edge `size`, centred on its middle as its collider is."""
    s = size
    parts = [box((s, s, s), mat="cardboard", bevel=s * 0.03, seg=2)]
    if tape:
        parts.append(box((s * 1.01, s * 0.17, s * 1.01), mat="tape", bevel=s * 0.01, seg=1))
        parts.append(box((s * 0.17, s * 1.008, s * 1.012), mat="tape", bevel=s * 0.01, seg=1))
    # Flaps: two shallow seams on the lid.
    parts.append(box((s * 0.9, s * 0.01, s * 0.015), at=(0, s * 0.5, 0), mat="darkwood"))
    return parts


def crate(size=1.0):
    """A banded shipping crate with a label and an arrow that says which side is up."""
    s = size
    h = s / 2
    parts = [box((s, s, s), mat="wood", bevel=s * 0.02, seg=1)]
    for y in (-0.4, 0.4):
        parts.append(box((s * 1.02, s * 0.1, s * 1.02), at=(0, y * s, 0), mat="darkwood", bevel=s * 0.01, seg=1))
    for x in (-0.4, 0.4):
        parts.append(box((s * 0.1, s * 1.02, s * 1.02), at=(x * s, 0, 0), mat="darkwood", bevel=s * 0.01, seg=1))
    parts.append(box((s * 0.42, s * 0.3, 0.02), at=(0, 0.1 * s, h + 0.01), mat="label", bevel=0.005, seg=1))
    arrow = [(-0.05, -0.15), (0.05, -0.15), (0.05, 0.04), (0.11, 0.04), (0.0, 0.17), (-0.11, 0.04), (-0.05, 0.04)]
    parts.append(prism([(x * s, y * s) for x, y in arrow], 0.02, at=(h + 0.011, 0.12 * s, 0), mat="black",
                       rot=(0, 90, 0)))
    return parts


def strapped_crate(size=1.0):
    """The tour's crate: the banded crate with a strap over its top and round its middle, which the
    rig's cargo wears; its buckle on the lid."""
    s = size
    parts = crate(s)
    parts.append(box((s * 1.02, s * 1.02, s * 0.16), mat="strap", bevel=s * 0.008, seg=1))
    parts.append(box((s * 0.12, s * 0.03, s * 0.2), at=(0, s * 0.515, 0), mat="chrome", bevel=s * 0.006, seg=1))
    return parts


def coin(diameter, thickness=0.12):
    """A gold coin along y with a raised rim and a star on both faces."""
    r, t = diameter / 2, thickness
    profile = [(0.0, -t / 2), (r * 0.78, -t / 2), (r * 0.84, -t * 0.62), (r, -t * 0.42), (r, t * 0.42),
               (r * 0.84, t * 0.62), (r * 0.78, t / 2), (0.0, t / 2)]
    parts = [lathe(profile, mat="gold", n=18, smooth=True)]
    star = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        k = r * (0.55 if i % 2 == 0 else 0.23)
        star.append((k * math.cos(a), k * math.sin(a)))
    for side in (1, -1):
        parts.append(prism(star, t * 0.16, at=(0, side * t / 2, 0), mat="goldstar", rot=(90, 0, 0), smooth=False))
    return parts


def gift(wrap, ribbon, s=0.7):
    """A wrapped present: a box with a ribbon both ways round and a bow on top."""
    P = [box((s, s, s), mat=wrap, bevel=s * 0.03, seg=1),
         box((s * 1.01, s * 1.01, s * 0.14), mat=ribbon), box((s * 0.14, s * 1.012, s * 1.01), mat=ribbon)]
    for a in (45, -45):
        P.append(box((s * 0.34, s * 0.1, s * 0.1), at=(0, s * 0.55, 0), mat=ribbon, bevel=s * 0.03, seg=1,
                     rot=(0, a, 20)))
    return P


GIFTS = [("gift_red", "gold"), ("gift_blue", "white"), ("gift_green", "gift_red"), ("gift_yellow", "gift_blue"),
         ("gift_purple", "gold")]


def models():
    materials.PALETTE["label"] = ((0.95, 0.93, 0.85), 0.7)
    materials.PALETTE["goldstar"] = ((1.0, 0.88, 0.35), 0.25)
    materials.PALETTE["strap"] = ((0.55, 0.37, 0.19), 0.8)
    materials.PALETTE.update({"gift_red": ((0.9, 0.2, 0.2), 0.5), "gift_blue": ((0.2, 0.6, 0.9), 0.5),
                              "gift_green": ((0.3, 0.8, 0.3), 0.5), "gift_yellow": ((0.95, 0.8, 0.2), 0.5),
                              "gift_purple": ((0.7, 0.3, 0.8), 0.5)})
    return [
        Model("models/props/cargo_box.glb", [Node("cargo_box").add(cardboard(0.6))], ground=False, ao_distance=0.2),
        Model("models/props/cargo_box_taped.glb", [Node("cargo_box").add(cardboard(0.7))], ground=False,
              ao_distance=0.2),
        Model("models/props/crate.glb", [Node("crate").add(crate(1.0))], ground=False, ao_distance=0.25),
        Model("models/props/crate_strapped.glb", [Node("crate").add(strapped_crate(1.0))], ground=False,
              ao_distance=0.25),
        Model("models/props/coin.glb", [Node("coin").add(coin(0.8))], ground=False, ao_distance=0.05),
        Model("models/props/coin_large.glb", [Node("coin").add(coin(0.9))], ground=False, ao_distance=0.05),
    ] + [Model("models/props/gift%d.glb" % i, [Node("gift").add(gift(w, r))], ground=False, ao_distance=0.15)
         for i, (w, r) in enumerate(GIFTS)]
