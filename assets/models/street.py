# Street furniture: the town's lamps, a fence section, road signs and the route's arrow signs.
import math

from common.geo import Model, Node, box, cylinder, prism, sphere
from common import materials


def lamp():
    """The street lamp as the town places it: a pole of 5 m, the arm reaching 1.2 m along -x."""
    P = [cylinder(0.2, 0.4, at=(0, 0.2, 0), mat="lamp_post", n=10, radius2=0.14),
         cylinder(0.09, 4.7, at=(0, 2.75, 0), mat="lamp_post", n=10, radius2=0.07),
         sphere((0.11, 0.11, 0.11), at=(0, 5.1, 0), mat="lamp_post", subdiv=1, smooth=True)]
    # The arm in three short pieces bending over to the head.
    P.append(cylinder(0.05, 0.6, at=(-0.28, 5.02, 0), mat="lamp_post", n=8, axis="x"))
    P.append(cylinder(0.05, 0.55, at=(-0.78, 4.99, 0), mat="lamp_post", n=8, axis="x", rot=(0, 0, 6)))
    P.append(box((0.6, 0.12, 0.34), at=(-1.1, 4.95, 0), mat="lamp_post", bevel=0.04, seg=1, taper=(0.8, 0.05, 0.05)))
    P.append(box((0.46, 0.06, 0.26), at=(-1.1, 4.87, 0), mat="lamp", bevel=0.02, seg=1))
    return P


def fence(length=2.0, height=1.0, pickets=8):
    """A white picket fence section `length` along x, standing on y = 0."""
    P = []
    for x in (-length / 2 + 0.05, length / 2 - 0.05):
        P.append(box((0.1, height + 0.1, 0.1), at=(x, (height + 0.1) / 2, 0), mat="white", bevel=0.015, seg=1))
    for y in (height * 0.3, height * 0.75):
        P.append(box((length, 0.08, 0.04), at=(0, y, -0.06), mat="white"))
    for i in range(pickets):
        x = -length / 2 + (i + 0.5) * length / pickets
        P.append(prism([(-0.045, 0), (0.045, 0), (0.045, height - 0.08), (0, height), (-0.045, height - 0.08)],
                       0.03, at=(x, 0, 0), mat="white", smooth=False))
    return P


def sign_warning():
    """A triangular warning sign on a pole: red rim, white face, a black bar."""
    P = [cylinder(0.04, 2.4, at=(0, 1.2, 0), mat="metal", n=8)]
    tri = [(math.cos(math.pi / 2 + k * 2 * math.pi / 3) * 0.5, math.sin(math.pi / 2 + k * 2 * math.pi / 3) * 0.5)
           for k in range(3)]
    P.append(prism(tri, 0.04, at=(0, 2.3, 0.05), mat="sign_red", bevel=0.02, seg=1))
    inner = [(x * 0.72, y * 0.72) for x, y in tri]
    P.append(prism(inner, 0.02, at=(0, 2.28, 0.075), mat="white", smooth=False))
    P.append(box((0.06, 0.22, 0.02), at=(0, 2.3, 0.087), mat="black"))
    return P


def sign_board():
    """A direction board on two posts, as at a town's edge."""
    P = [cylinder(0.05, 2.2, at=(x, 1.1, 0), mat="metal", n=8) for x in (-0.9, 0.9)]
    P.append(box((2.3, 0.9, 0.06), at=(0, 1.9, 0.06), mat="sign_green", bevel=0.03, seg=1,
                 recess={"+z": (0.06, 0.01, "sign_green_dark")}))
    P.append(box((1.5, 0.12, 0.02), at=(-0.2, 2.05, 0.1), mat="white"))
    P.append(box((1.0, 0.12, 0.02), at=(-0.45, 1.75, 0.1), mat="white"))
    P.append(prism([(0, -0.18), (0.28, 0), (0, 0.18)], 0.02, at=(0.75, 1.9, 0.1), mat="white", smooth=False))
    return P


def arrow_sign():
    """The route's arrow: pole 2.4 m, a blue board 1.4 x 0.7 at 2.4 m, a white arrow pointing +x on
    both faces (the primitive's cone pointed +x in front of the board)."""
    P = [cylinder(0.075, 2.4, at=(0, 1.2, 0), mat="metal", n=8),
         cylinder(0.12, 0.15, at=(0, 0.075, 0), mat="metal", n=8)]
    P.append(box((1.4, 0.7, 0.1), at=(0, 2.4, 0), mat="arrow_blue", bevel=0.04, seg=2,
                 recess={"+z": (0.05, 0.015, "arrow_blue_dark"), "-z": (0.05, 0.015, "arrow_blue_dark")}))
    shape = [(-0.5, -0.09), (0.1, -0.09), (0.1, -0.22), (0.5, 0), (0.1, 0.22), (0.1, 0.09), (-0.5, 0.09)]
    for z in (0.045, -0.045):
        P.append(prism(shape, 0.03, at=(0, 2.4, z), mat="white", smooth=False))
    return P


def traffic_cone():
    """The tour's cone: 0.45 m wide, 0.7 m tall, centred as the cone primitive was, on a square foot
    with two white bands."""
    from common.geo import lathe
    P = [box((0.45, 0.04, 0.45), at=(0, -0.33, 0), mat="cone_orange", bevel=0.015, seg=1)]
    P.append(lathe([(0.2, -0.31), (0.12, 0.1), (0.03, 0.35), (0.0, 0.35)], mat="cone_orange", n=14,
                   mats=["cone_orange", "cone_orange", "cone_orange"]))
    def side(y):  # the cone's radius at height y, below its shoulder
        return 0.2 - 0.08 * (y + 0.31) / 0.41
    for y in (-0.12, 0.0):
        # A band follows the slope just outside the cone's surface.
        P.append(cylinder(side(y - 0.035) + 0.006, 0.07, at=(0, y, 0), mat="white", n=14,
                          radius2=side(y + 0.035) + 0.006, caps=False))
    return P


def models():
    materials.PALETTE.update({
        "lamp_post": ((0.28, 0.29, 0.32), 0.5), "sign_red": ((0.85, 0.16, 0.14), 0.4),
        "sign_green": ((0.12, 0.48, 0.30), 0.4), "sign_green_dark": ((0.08, 0.38, 0.24), 0.4),
        "arrow_blue": ((0.10, 0.45, 0.90), 0.4), "arrow_blue_dark": ((0.08, 0.36, 0.76), 0.4),
        "cone_orange": ((1.0, 0.45, 0.08), 0.5),
    })
    return [
        Model("models/street/lamp.glb", [Node("lamp").add(lamp())], ao_distance=0.4),
        Model("models/street/fence.glb", [Node("fence").add(fence())], ao_distance=0.3),
        Model("models/street/sign_warning.glb", [Node("sign").add(sign_warning())], ao_distance=0.3),
        Model("models/street/sign_board.glb", [Node("sign").add(sign_board())], ao_distance=0.3),
        Model("models/street/arrow_sign.glb", [Node("arrow").add(arrow_sign())], ao_distance=0.3),
        Model("models/street/traffic_cone.glb", [Node("cone").add(traffic_cone())], ground=False, ao_distance=0.1),
    ]
