# The menus' backdrops: the garage the vehicles turn in, and the farm yard behind the main menus.
from common.geo import Model, Node, box, cylinder, lathe
from common.parts import gable_roof, window
from common import materials
from street import fence


def garage():
    """The garage as its scene lays it out (back wall 40 x 12 at z = -12, side walls at x = +-14):
    roller doors, a tool wall, shelves with tyres and cans, and a turntable with its ring."""
    P = [box((40, 12, 0.5), at=(0, 6, -12), mat="garage_wall", drop=("-z",))]
    P.append(box((40, 0.4, 0.55), at=(0, 2.2, -12), mat="garage_orange", drop=("-z",)))
    for x in (-14, 14):
        P.append(box((0.5, 12, 30), at=(x, 6, 0), mat="garage_side", drop=("+x" if x > 0 else "-x",)))
    for x in (-8.5, 8.5):
        P.append(box((6.5, 5.2, 0.2), at=(x, 2.6 + 0.4, -11.7), mat="garage_door"))
        for k in range(9):
            P.append(box((6.4, 0.05, 0.06), at=(x, 0.75 + k * 0.55, -11.58), mat="garage_door_line"))
        P.append(box((6.9, 0.3, 0.3), at=(x, 5.75, -11.6), mat="garage_orange"))
    # Tool wall and shelves in the middle.
    P.append(box((6, 3.2, 0.08), at=(0, 4.2, -11.7), mat="pegboard"))
    for k in range(5):
        P.append(box((0.12, 0.6 + 0.1 * k, 0.06), at=(-2.2 + k * 1.1, 4.4, -11.6), mat="metal"))
    for y in (1.0, 2.0):
        P.append(box((5.0, 0.08, 0.8), at=(0, y, -11.35), mat="shelf"))
    for k in range(4):
        P.append(cylinder(0.38, 0.3, at=(-1.8 + k * 1.2, 1.42, -11.35), mat="rubber", n=12, axis="z"))
    for k in range(6):
        P.append(cylinder(0.14, 0.35, at=(-2.0 + k * 0.8, 0.22, -11.35), mat=("garage_orange", "sign_red")[k % 2],
                          n=10))
    P.append(cylinder(4.25, 0.25, at=(0, 0, 0), mat="turntable", n=40))
    P.append(cylinder(4.4, 0.12, at=(0, -0.02, 0), mat="garage_orange", n=40))
    return P


def farm():
    """A red barn with a silo, a fence run and round hay bales: what the main menus look out on,
    standing on the origin, the barn's doors facing +z."""
    P = [box((10, 5, 8), at=(0, 2.5, 0), mat="barn_red", bevel=0.05, seg=1)]
    P += gable_roof(10, 8, 5.0, 3.2, mat="roof_grey", gable_mat="barn_red")
    P.append(box((3.6, 3.8, 0.1), at=(0, 1.9, 4.02), mat="white", recess={"+z": (0.2, 0.05, "barn_red_dark")}))
    for s in (-1, 1):
        P.append(box((0.16, 3.6, 0.05), at=(s * 0.9, 1.9, 4.06), mat="white", rot=(0, 0, s * 44)))
    P += window("+z", (0, 6.2, 4.0), w=1.2, h=1.0, frame="white")
    P.append(lathe([(1.6, 0), (1.6, 9.0), (1.3, 9.8), (0.0, 10.6)], at=(7.2, 0, -1.5), mat="silo", n=18,
                   mats=["silo", "silo_roof", "silo_roof"]))
    for k in range(3):
        P.append(cylinder(1.62, 0.12, at=(7.2, 2.5 + k * 2.5, -1.5), mat="metal", n=18))
    for i in range(4):
        P += [p.moved((-9 + i * 2.0, 0, 7)) for p in fence(pickets=6)]
    for i, (x, z) in enumerate([(-6.5, 5.0), (-4.6, 5.6), (5.8, 4.2)]):
        P.append(cylinder(0.75, 1.2, at=(x, 0.75, z), mat="hay", n=14, axis="x", bevel=0.12, seg=1))
    return P


def models():
    materials.PALETTE.update({
        "garage_wall": ((0.26, 0.28, 0.33), 0.8), "garage_side": ((0.24, 0.26, 0.30), 0.8),
        "garage_orange": ((1.0, 0.60, 0.12), 0.5), "garage_door": ((0.42, 0.45, 0.50), 0.6),
        "garage_door_line": ((0.32, 0.34, 0.38), 0.6), "pegboard": ((0.60, 0.50, 0.36), 0.9),
        "shelf": ((0.36, 0.38, 0.42), 0.6), "turntable": ((0.55, 0.57, 0.62), 0.4),
        "barn_red": ((0.70, 0.18, 0.14), 0.8), "barn_red_dark": ((0.55, 0.13, 0.10), 0.8),
        "silo": ((0.78, 0.80, 0.82), 0.5), "silo_roof": ((0.45, 0.50, 0.56), 0.5), "hay": ((0.88, 0.74, 0.38), 0.9),
        "sign_red": ((0.85, 0.16, 0.14), 0.4), "roof_grey": ((0.36, 0.38, 0.44), 0.8),
    })
    return [
        Model("models/backdrops/garage.glb", [Node("garage").add(garage())], ao_distance=1.5),
        Model("models/backdrops/farm.glb", [Node("farm").add(farm())], ao_distance=1.2),
    ]
