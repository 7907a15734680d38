# The people of the goal cut-scene: five children and Santa with his hat, and his sleigh. Each
# stands on its origin facing +z at the size the scene's figures had.
from common.geo import Model, Node, box, cone, cylinder, lathe, sphere
from common import materials

COATS = ["coat_blue", "coat_orange", "coat_green", "coat_pink", "coat_yellow"]


def child(coat, hat, s=0.7):
    """The scene's figure at scale s: legs, a coat, a round head with hair, arms out a little."""
    P = [cylinder(0.1 * s, 0.68 * s, at=(x * s, 0.35 * s, 0), mat="trousers", n=8) for x in (-0.09, 0.09)]
    P += [box((0.13 * s, 0.08 * s, 0.22 * s), at=(x * s, 0.04 * s, 0.04 * s), mat="boots", bevel=0.02 * s, seg=1)
          for x in (-0.09, 0.09)]
    P.append(lathe([(0.2 * s, 0.62 * s), (0.28 * s, 0.7 * s), (0.26 * s, 1.05 * s), (0.18 * s, 1.3 * s),
                    (0.08 * s, 1.34 * s)], mat=coat, n=12))
    P.append(cylinder(0.085 * s, 0.1 * s, at=(0, 1.36 * s, 0), mat="skin", n=8))
    P.append(sphere((0.21 * s, 0.21 * s, 0.21 * s), at=(0, 1.55 * s, 0), mat="skin", subdiv=2, smooth=True))
    P.append(sphere((0.22 * s, 0.14 * s, 0.22 * s), at=(0, 1.63 * s, -0.02 * s), mat="hair", subdiv=2, smooth=True))
    for x in (-0.035, 0.035):
        P.append(sphere((0.025 * s,) * 3, at=(x * 2 * s, 1.57 * s, 0.19 * s), mat="black", subdiv=1))
    for side in (-1, 1):
        P.append(cylinder(0.06 * s, 0.5 * s, at=(side * 0.36 * s, 1.12 * s, 0), mat=coat, n=8,
                          rot=(0, 0, side * 35)))
        P.append(sphere((0.065 * s,) * 3, at=(side * 0.5 * s, 0.92 * s, 0), mat="gloves", subdiv=1))
    if hat:
        P.append(cone(0.2 * s, 0.35 * s, at=(0, 1.85 * s, 0), mat="santa_red", n=12))
        P.append(cylinder(0.21 * s, 0.06 * s, at=(0, 1.69 * s, 0), mat="snow", n=12))
        P.append(sphere((0.05 * s,) * 3, at=(0, 2.03 * s, 0), mat="snow", subdiv=1))
    return P


def santa():
    """Santa: a round red coat with a belt and buckle, black boots, a white beard, one arm waving,
    and his hat: a red cone with a fur band and a bobble."""
    P = [cylinder(0.16, 0.55, at=(x, 0.3, 0), mat="boots", n=10) for x in (-0.17, 0.17)]
    P.append(lathe([(0.36, 0.5), (0.5, 0.7), (0.52, 1.1), (0.44, 1.55), (0.22, 1.72), (0.1, 1.75)],
                   mat="santa_red", n=16))
    P.append(cylinder(0.53, 0.12, at=(0, 0.7, 0), mat="snow", n=16))
    P.append(cylinder(0.525, 0.14, at=(0, 1.0, 0), mat="black", n=16))
    P.append(box((0.2, 0.16, 0.05), at=(0, 1.0, 0.52), mat="gold", recess={"+z": (0.04, 0.02, "black")}))
    P.append(sphere((0.31, 0.31, 0.31), at=(0, 2.0, 0), mat="skin", subdiv=2, smooth=True))
    P.append(sphere((0.3, 0.3, 0.22), at=(0, 1.8, 0.16), mat="snow", subdiv=2, smooth=True))
    P.append(sphere((0.06, 0.06, 0.06), at=(0, 2.02, 0.3), mat="nose", subdiv=1, smooth=True))
    for x in (-0.1, 0.1):
        P.append(sphere((0.035,) * 3, at=(x, 2.1, 0.27), mat="black", subdiv=1))
    P.append(cylinder(0.31, 0.12, at=(0, 2.24, 0), mat="snow", n=16))
    P.append(cone(0.28, 0.6, at=(0, 2.55, -0.03), mat="santa_red", n=14, rot=(-12, 0, 0)))
    P.append(sphere((0.1, 0.1, 0.1), at=(0, 2.85, -0.1), mat="snow", subdiv=2, smooth=True))
    P.append(cylinder(0.11, 0.8, at=(-0.62, 1.7, 0), mat="santa_red", n=10, rot=(0, 0, -140)))
    P.append(sphere((0.12,) * 3, at=(-0.82, 2.0, 0), mat="black", subdiv=1))
    P.append(cylinder(0.11, 0.8, at=(0.62, 1.3, 0), mat="santa_red", n=10, rot=(0, 0, 20)))
    P.append(sphere((0.12,) * 3, at=(0.72, 0.95, 0), mat="black", subdiv=1))
    return P


def sleigh():
    """Santa's sleigh as the scene lays it out: a 1.8 x 1.0 x 3.2 box over two curled runners."""
    P = [box((1.8, 0.9, 3.2), at=(0, 0.75, 0), mat="santa_red", bevel=0.12, seg=2,
             recess={"+y": (0.12, 0.5, "sleigh_inside")}, taper=(1.0, -0.15, 0.0))]
    # A gold rim round the top edge, open in the middle where the seat and the presents go.
    for x in (-0.86, 0.86):
        P.append(box((0.12, 0.1, 3.22), at=(x, 1.2, 0), mat="gold", bevel=0.03, seg=1))
    for z in (-1.56, 1.56):
        P.append(box((1.82, 0.1, 0.12), at=(0, 1.2, z), mat="gold", bevel=0.03, seg=1))
    P.append(box((1.8, 0.9, 0.3), at=(0, 1.3, -1.1), mat="gold", bevel=0.08, seg=2))
    for x in (-0.8, 0.8):
        P.append(box((0.1, 0.1, 3.6), at=(x, 0.1, 0), mat="gold", bevel=0.03, seg=1))
        P.append(cylinder(0.22, 0.1, at=(x, 0.32, 1.8), mat="gold", n=10, axis="x"))
        for z in (-1.0, 1.0):
            P.append(box((0.08, 0.4, 0.08), at=(x, 0.3, z), mat="gold"))
    return P


def models():
    materials.PALETTE.update({
        "coat_blue": ((0.20, 0.50, 0.90), 0.8), "coat_orange": ((0.90, 0.40, 0.20), 0.8),
        "coat_green": ((0.30, 0.75, 0.35), 0.8), "coat_pink": ((0.85, 0.30, 0.60), 0.8),
        "coat_yellow": ((0.95, 0.80, 0.20), 0.8), "trousers": ((0.20, 0.20, 0.30), 0.8),
        "boots": ((0.12, 0.10, 0.10), 0.7), "gloves": ((0.85, 0.85, 0.90), 0.8),
        "hair": ((0.36, 0.22, 0.12), 0.8), "santa_red": ((0.84, 0.10, 0.12), 0.7),
        "nose": ((0.95, 0.55, 0.50), 0.6), "sleigh_inside": ((0.45, 0.06, 0.08), 0.8),
    })
    out = [Model("models/figures/child%d.glb" % i, [Node("child").add(child(COATS[i], i % 2 == 1))],
                 ao_distance=0.2, ao_strength=0.45) for i in range(5)]
    out.append(Model("models/figures/santa.glb", [Node("santa").add(santa())], ao_distance=0.3, ao_strength=0.45))
    out.append(Model("models/figures/sleigh.glb", [Node("sleigh").add(sleigh())], ao_distance=0.5))
    return out
