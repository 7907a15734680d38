# The town's buildings and the forest's cabin. A town building replaces a box whose centre is the
# object's origin: each kind is made for one of the heights the town uses, on a 12 x 10.5 m plan
# that the scene stretches to each lot (its front, with the door, faces +z).
from common.geo import Model, Node, box, cylinder
from common.parts import door, gable_roof, window
from common import materials

PLAN_W, PLAN_D = 12.0, 10.5


def plinth(w, d, g, mat="concrete"):
    return box((w + 0.24, 0.5, d + 0.24), at=(0, g + 0.25, 0), mat=mat, bevel=0.04, seg=1)


def parapet(w, d, h, mat):
    """The flat roof: a low wall round its edge, the felt sunk inside it."""
    return box((w + 0.3, 0.5, d + 0.3), at=(0, h / 2 - 0.25, 0), mat=mat, bevel=0.05, seg=1,
               recess={"+y": (0.3, 0.3, "roof_flat")})


def cottage(h=6.0, wall="wall_cream", roof="roof_red", shutters="shutter_blue"):
    """One storey under a steep red roof, the door in the middle of the front, shutters, a chimney."""
    w, d, g = PLAN_W, PLAN_D, -h / 2
    wall_h = 3.3
    top = g + 0.4 + wall_h
    P = [plinth(w, d, g), box((w, wall_h, d), at=(0, g + 0.4 + wall_h / 2, 0), mat=wall, bevel=0.05, seg=1)]
    P += gable_roof(w, d, top, h / 2 - top - 0.3, mat=roof, gable_mat=wall)
    P += door("+z", (0, g + 0.5, d / 2), canopy="white")
    for x in (-3.6, 3.6):
        P += window("+z", (x, g + 2.3, d / 2), w=1.4, h=1.3, shutters=shutters)
        P += window("-z", (x, g + 2.3, -d / 2), w=1.4, h=1.3, shutters=shutters)
    P += window("-z", (0, g + 2.3, -d / 2), w=1.0, h=1.0)
    for z in (-2.2, 2.2):
        P += window("+x", (w / 2, g + 2.3, z), w=1.1, h=1.2)
        P += window("-x", (-w / 2, g + 2.3, z), w=1.1, h=1.2)
    P += window("+x", (w / 2, top + 1.0, 0), w=0.8, h=0.8)
    P += window("-x", (-w / 2, top + 1.0, 0), w=0.8, h=0.8)
    P.append(box((0.9, 2.2, 0.9), at=(3.2, h / 2 - 1.0, -1.6), mat="brick", bevel=0.03, seg=1))
    P.append(box((1.1, 0.18, 1.1), at=(3.2, h / 2 + 0.1, -1.6), mat="concrete", bevel=0.03, seg=1))
    return P


def townhouse(h=8.0, wall="wall_brick", roof="roof_grey"):
    """Two storeys of brick under a grey roof with a dormer, a bay of windows each side of the door."""
    w, d, g = PLAN_W, PLAN_D, -h / 2
    wall_h = 5.6
    top = g + 0.4 + wall_h
    P = [plinth(w, d, g), box((w, wall_h, d), at=(0, g + 0.4 + wall_h / 2, 0), mat=wall, bevel=0.05, seg=1)]
    P.append(box((w + 0.1, 0.2, d + 0.1), at=(0, g + 3.1, 0), mat="white"))  # the band between the storeys
    P += gable_roof(w, d, top, h / 2 - top - 0.3, mat=roof, gable_mat=wall)
    P += door("+z", (0, g + 0.5, d / 2), leaf="door_green", canopy="white")
    for x in (-3.8, -1.9, 1.9, 3.8):
        P += window("+z", (x, g + 4.5, d / 2), w=1.1, h=1.4)
        P += window("-z", (x, g + 4.5, -d / 2), w=1.1, h=1.4)
    for x in (-3.4, 3.4):
        P += window("+z", (x, g + 1.9, d / 2), w=1.6, h=1.4)
        P += window("-z", (x, g + 1.9, -d / 2), w=1.6, h=1.4)
    for z in (-2.5, 2.5):
        for y in (1.9, 4.5):
            P += window("+x", (w / 2, g + y, z), w=1.1, h=1.3, cross=False)
            P += window("-x", (-w / 2, g + y, z), w=1.1, h=1.3, cross=False)
    P.append(box((0.9, 1.8, 0.9), at=(-4.0, h / 2 - 0.6, 1.2), mat="brick", bevel=0.03, seg=1))
    return P


def shop(h=10.0, wall="wall_blue", awning="awning_red", sign="sign_yellow"):
    """A shop under flats: a glass front with an awning and a sign board, storeys above, flat roof."""
    w, d, g = PLAN_W, PLAN_D, -h / 2
    P = [plinth(w, d, g), box((w, h - 0.9, d), at=(0, g + 0.4 + (h - 0.9) / 2, 0), mat=wall, bevel=0.05, seg=1)]
    P.append(parapet(w, d, h, "white"))
    P.append(box((1.6, 1.0, 1.2), at=(2.5, h / 2 + 0.5, -1.5), mat="metal", bevel=0.05, seg=1))  # roof plant
    # The shop front: a dark frame, two panes and a glass door, under an awning and a sign.
    P.append(box((w - 1.2, 3.0, 0.14), at=(0, g + 2.0, d / 2 + 0.07), mat="dark", recess={"+z": (0.15, 0.08, "glass")}))
    for x in (-1.6, 1.6):
        P.append(box((0.14, 2.8, 0.1), at=(x, g + 2.0, d / 2 + 0.1), mat="dark"))
    P.append(box((w - 0.6, 0.14, 1.5), at=(0, g + 3.85, d / 2 + 0.7), mat=awning, rot=(14, 0, 0), bevel=0.04, seg=1))
    P.append(box((w - 0.6, 0.35, 0.06), at=(0, g + 3.6, d / 2 + 1.42), mat="white"))
    P.append(box((5.0, 0.8, 0.12), at=(0, g + 4.6, d / 2 + 0.06), mat=sign, bevel=0.04, seg=1))
    floors = int((h - 4.5) // 2.8)
    for k in range(floors):
        y = g + 5.9 + k * 2.8
        for x in (-3.8, 0.0, 3.8):
            P += window("+z", (x, y, d / 2), w=1.3, h=1.4)
            P += window("-z", (x, y, -d / 2), w=1.3, h=1.4)
        for z in (-2.5, 2.5):
            P += window("+x", (w / 2, y, z), w=1.2, h=1.3, cross=False)
            P += window("-x", (-w / 2, y, z), w=1.2, h=1.3, cross=False)
    for z in (-2.5, 2.5):
        P += window("-z", (z * 1.4, g + 2.0, -d / 2), w=1.4, h=1.2)
    return P


def block(h=16.0, wall="wall_sage", trim="white"):
    """Flats: a band of windows on every storey, balconies on the front, a door porch, flat roof."""
    w, d, g = PLAN_W, PLAN_D, -h / 2
    P = [plinth(w, d, g), box((w, h - 0.9, d), at=(0, g + 0.4 + (h - 0.9) / 2, 0), mat=wall, bevel=0.06, seg=1)]
    P.append(parapet(w, d, h, trim))
    P.append(box((2.4, 1.6, 2.4), at=(-3.0, h / 2 + 0.8, -1.5), mat=wall, bevel=0.05, seg=1))  # stair head
    P += door("+z", (0, g + 0.5, d / 2), w=1.6, h=2.4, leaf="glass", frame="dark", canopy="dark")
    floors = int((h - 1.5) // 3.0)
    for k in range(floors):
        y = g + 2.0 + k * 3.0
        for face, z, xs in (("+z", d / 2, (-4.2, -1.6, 1.6, 4.2)), ("-z", -d / 2, (-3.0, 3.0))):
            for x in xs:
                if k == 0 and face == "+z" and abs(x) < 2:
                    continue  # the entrance
                P += window(face, (x, y, z), w=1.5, h=1.5, cross=False, sill=False)
        for z in (-2.6, 2.6):
            P += window("+x", (w / 2, y, z), w=1.2, h=1.5, cross=False, sill=False)
            P += window("-x", (-w / 2, y, z), w=1.2, h=1.5, cross=False, sill=False)
        if k > 0:
            for x in (-4.2, 4.2):
                P.append(box((2.2, 0.15, 0.9), at=(x, y - 1.0, d / 2 + 0.45), mat=trim))
                P.append(box((2.2, 0.9, 0.06), at=(x, y - 0.55, d / 2 + 0.88), mat="rail_glass" if k % 2 else trim))
    return P


def cabin():
    """The forest's log cabin: its walls 8 x 4.5 x 6 standing on the object's origin, the door at -z."""
    w, d, wall_h = 8.0, 6.0, 4.2
    P = [box((w + 0.3, 0.3, d + 0.3), at=(0, 0.05, 0), mat="stone", bevel=0.04, seg=1)]
    r = 0.27
    n = int(wall_h / (2 * r * 0.92))
    for i in range(n):
        y = 0.2 + r + i * 2 * r * 0.92
        for z in (-d / 2 + r, d / 2 - r):
            P.append(cylinder(r, w + 0.5, at=(0, y, z), mat="log", n=6, axis="x", caps=True))
        for x in (-w / 2 + r, w / 2 - r):
            P.append(cylinder(r, d + 0.5, at=(x, y + r * 0.92, 0), mat="log_dark", n=6, axis="z", caps=True))
    P.append(box((w - 0.6, wall_h - 0.3, d - 0.6), at=(0, 0.2 + (wall_h - 0.3) / 2, 0), mat="darkwood"))
    P += gable_roof(w + 0.2, d + 0.2, 0.2 + wall_h, 1.7, overhang=0.5, mat="roof_wood", gable_mat="log", thick=0.25)
    P += door("-z", (0, 0.2, -d / 2 - 0.0), w=1.2, h=2.1, frame="darkwood", leaf="door_wood", step="stone")
    for x in (-2.6, 2.6):
        P += window("-z", (x, 2.3, -d / 2), w=1.0, h=1.0, frame="darkwood", shutters="shutter_green")
    P += window("+x", (w / 2, 2.3, 0), w=1.0, h=1.0, frame="darkwood")
    P += window("-x", (-w / 2, 2.3, 0), w=1.0, h=1.0, frame="darkwood")
    P.append(box((1.0, 3.6, 1.0), at=(2.4, 4.6, 1.2), mat="stone", bevel=0.05, seg=1))
    return P


PAL = {
    "wall_cream": ((0.93, 0.88, 0.74), 0.8), "wall_brick": ((0.72, 0.36, 0.28), 0.9),
    "wall_blue": ((0.55, 0.66, 0.80), 0.8), "wall_sage": ((0.64, 0.74, 0.62), 0.8),
    "wall_peach": ((0.90, 0.70, 0.56), 0.8), "wall_yellow": ((0.92, 0.80, 0.48), 0.8),
    "roof_red": ((0.74, 0.26, 0.20), 0.8), "roof_grey": ((0.36, 0.38, 0.44), 0.8),
    "roof_flat": ((0.42, 0.42, 0.44), 0.9), "ridge": ((0.55, 0.55, 0.58), 0.8),
    "roof_wood": ((0.30, 0.18, 0.12), 0.9), "brick": ((0.62, 0.28, 0.22), 0.9),
    "shutter_blue": ((0.20, 0.42, 0.78), 0.6), "shutter_green": ((0.25, 0.48, 0.30), 0.6),
    "door": ((0.22, 0.42, 0.75), 0.6), "door_green": ((0.18, 0.42, 0.30), 0.6),
    "door_wood": ((0.42, 0.27, 0.15), 0.8), "awning_red": ((0.86, 0.24, 0.22), 0.7),
    "awning_green": ((0.22, 0.60, 0.40), 0.7), "sign_yellow": ((0.98, 0.80, 0.22), 0.5),
    "sign_white": ((0.95, 0.95, 0.92), 0.5), "rail_glass": ((0.55, 0.68, 0.78), 0.3),
    "log": ((0.58, 0.40, 0.24), 0.9), "log_dark": ((0.50, 0.34, 0.20), 0.9),
    # The colour variants' paints.
    "wall_skyblue": ((0.70, 0.80, 0.88), 0.8), "wall_sand": ((0.86, 0.72, 0.52), 0.9),
    "wall_stone": ((0.74, 0.72, 0.68), 0.9), "wall_rose": ((0.88, 0.64, 0.64), 0.8),
    "roof_brown": ((0.46, 0.30, 0.22), 0.8), "shutter_white": ((0.94, 0.94, 0.92), 0.6),
    "door_red": ((0.68, 0.16, 0.14), 0.6), "awning_blue": ((0.20, 0.42, 0.74), 0.7),
    "awning_yellow": ((0.96, 0.76, 0.22), 0.7), "roof_moss": ((0.30, 0.36, 0.20), 0.9),
    "roof_slate": ((0.30, 0.32, 0.36), 0.8), "shutter_red": ((0.70, 0.20, 0.16), 0.6),
    "log_pale": ((0.68, 0.50, 0.32), 0.9), "log_pale_dark": ((0.60, 0.43, 0.27), 0.9),
}


# Each kind in three paints, so that a street of one kind is not one colour: node KIND_0 is the
# kind as built, KIND_1 and KIND_2 repaint it (palette name: palette name). The town's scene picks
# a node for each lot; the variants share their shape in the file and differ only in COLOR_0.
VARIANTS = {
    "cottage": [{"wall_cream": "wall_peach", "roof_red": "roof_grey", "shutter_blue": "shutter_green"},
                {"wall_cream": "wall_skyblue", "roof_red": "roof_brown", "shutter_blue": "shutter_white"}],
    "townhouse": [{"wall_brick": "wall_sand", "roof_grey": "roof_red", "door_green": "door"},
                  {"wall_brick": "wall_stone", "roof_grey": "roof_brown", "door_green": "door_red"}],
    "shop": [{"wall_blue": "wall_cream", "awning_red": "awning_green", "sign_yellow": "sign_white"},
             {"wall_blue": "wall_rose", "awning_red": "awning_blue", "sign_yellow": "sign_yellow"}],
    "shop_tall": [{"wall_yellow": "wall_sage", "awning_green": "awning_red", "sign_white": "sign_yellow"},
                  {"wall_yellow": "wall_brick", "awning_green": "awning_yellow", "sign_white": "sign_white"}],
    "block": [{"wall_sage": "wall_cream"}, {"wall_sage": "wall_skyblue"}],
    "block_tall": [{"wall_peach": "wall_stone"}, {"wall_peach": "wall_yellow"}],
    "cabin": [{"roof_wood": "roof_moss", "shutter_green": "shutter_red", "log": "log_pale", "log_dark": "log_pale_dark"},
              {"roof_wood": "roof_slate", "shutter_green": "shutter_blue", "door_wood": "door_green"}],
}


def models():
    materials.PALETTE.update(PAL)
    town = [
        ("cottage", 6, cottage()), ("townhouse", 8, townhouse()),
        ("shop", 10, shop(10.0)), ("shop_tall", 12, shop(12.0, wall="wall_yellow", awning="awning_green",
                                                           sign="sign_white")),
        ("block", 16, block(16.0)), ("block_tall", 22, block(22.0, wall="wall_peach")),
    ]
    out = [Model("models/buildings/%s.glb" % name,
                 [Node("%s_%d" % (name, k), recolour=paint).add(parts) for k, paint in enumerate([{}] + VARIANTS[name])],
                 ground=False, ao_distance=1.2)
           for name, h, parts in town]
    out.append(Model("models/buildings/cabin.glb",
                     [Node("cabin_%d" % k, recolour=paint).add(cabin()) for k, paint in enumerate([{}] + VARIANTS["cabin"])],
                     ao_distance=1.0))
    return out
