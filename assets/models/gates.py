# The gates a drive ends at: the missions' goal gates (the origin is the middle of their 4 m high
# trigger, the ground 2 m below) and the finish arches of the timed levels and the tour (origin on
# the ground between the posts).
import math

from common.geo import Model, Node, box, cylinder, lathe, panel, sphere
from common import materials


def chequer(width, y, z, rows=2, tile=0.5, facing=1):
    """Black and white tiles laid on a banner face at depth z, facing +z (facing 1) or -z."""
    P = []
    n = int(round(width / tile))
    w = width / n
    for r in range(rows):
        for i in range(n):
            mat = "white" if (i + r) % 2 == 0 else "black"
            P.append(panel(w, tile * 0.9, at=(-width / 2 + (i + 0.5) * w, y + (r - (rows - 1) / 2) * tile * 0.9, z),
                           mat=mat, rot=(0, 0 if facing > 0 else 180, 0)))
    return P


def goal(width):
    """Two striped posts with white balls, a green banner with chequers both sides, the glowing pad."""
    g = -2.0
    P = []
    for x in (-width / 2, width / 2):
        P.append(box((0.6, 0.3, 0.6), at=(x, g + 0.15, 0), mat="concrete", bevel=0.04, seg=1))
        P.append(box((0.5, 6.0, 0.5), at=(x, g + 3.0, 0), mat="goal_orange", bevel=0.06, seg=2))
        for k in range(4):
            P.append(box((0.52, 0.3, 0.52), at=(x, g + 0.9 + k * 1.2, 0), mat="white", bevel=0.02, seg=1))
        P.append(sphere((0.4, 0.4, 0.4), at=(x, 4.2, 0), mat="white", subdiv=2, smooth=True))
    P.append(box((width + 0.4, 1.0, 0.25), at=(0, 3.6, 0), mat="goal_green", bevel=0.08, seg=2))
    for f in (1, -1):
        P += chequer(width * 0.5, 3.6, f * 0.128, rows=2, tile=0.36, facing=f)
    P.append(box((width, 0.06, 3.0), at=(0, g + 0.05, 0), mat="goal_pad", bevel=0.02, seg=1,
                 recess={"+y": (0.25, 0.0, "goal_pad_light")}))
    return P


def finish(half_span, post_h, post_r, banner_y, banner_size, post_mat, banner_mat, tiles_on_banner=True):
    """An arch of two round posts and a banner with a chequered band."""
    P = []
    for x in (-half_span, half_span):
        P.append(cylinder(post_r * 1.3, 0.3, at=(x, 0.15, 0), mat="concrete", n=12))
        P.append(cylinder(post_r, post_h, at=(x, post_h / 2, 0), mat=post_mat, n=14))
        for k in range(3):
            P.append(cylinder(post_r * 1.05, 0.25, at=(x, post_h * (0.25 + k * 0.25), 0), mat="white", n=14))
        P.append(sphere((post_r * 1.2,) * 3, at=(x, post_h + post_r * 0.6, 0), mat="goal_orange", subdiv=2,
                        smooth=True))
    bw, bh, bd = banner_size
    P.append(box((bw, bh, bd), at=(0, banner_y, 0), mat=banner_mat, bevel=0.06, seg=2))
    if tiles_on_banner:
        for f in (1, -1):
            P += chequer(bw - 0.8, banner_y, f * (bd / 2 + 0.004), rows=2, tile=bh * 0.45, facing=f)
    return P


def painted_chequer(cols, rows, light, dark):
    """A chequered line painted on the road, in the unit box its scene stretches to the line's size:
    the tiles' tops and the line's long sides (a few centimetres: its ends are never seen)."""
    P = []
    for r in range(rows):
        for i in range(cols):
            mat = light if (i + r) % 2 == 0 else dark
            P.append(panel(1.0 / cols, 1.0 / rows, at=(-0.5 + (i + 0.5) / cols, 0.5, -0.5 + (r + 0.5) / rows),
                           mat=mat, rot=(-90, 0, 0)))
    for z, turn in ((0.5, 0), (-0.5, 180)):
        P.append(panel(1.0, 1.0, at=(0, 0, z), mat=light, rot=(0, turn, 0)))
    return P


# A numeral in seven bars, as on a scoreboard: which bars each digit lights.
SEGMENTS = {1: "bc", 2: "abged", 3: "abgcd"}


def numeral(digit, at, h=0.9, face=1, mat="white"):
    """The digit's bars on a face at depth at[2], facing +z (face 1) or -z, h tall. Seen from in
    front of a +z face, the game's +x is on the left: a digit's right-hand bars go to -x there."""
    w, t = h * 0.55, h * 0.14
    x0, y0, z = at
    bars = {"a": (0, h / 2, w, t), "g": (0, 0, w, t), "d": (0, -h / 2, w, t),
            "b": (w / 2, h / 4, t, h / 2), "c": (w / 2, -h / 4, t, h / 2),
            "f": (-w / 2, h / 4, t, h / 2), "e": (-w / 2, -h / 4, t, h / 2)}
    P = []
    for key in SEGMENTS[digit]:
        bx, by, bw, bh = bars[key]
        P.append(box((bw, bh, 0.04), at=(x0 - bx * face, y0 + by, z + face * 0.02), mat=mat, bevel=0.01, seg=1))
    return P


def podium_step(size, mat, digit):
    """A block of the finale's podium, size about its middle: rounded edges, a white band round the
    top, its place in a numeral on both faces."""
    w, h, d = size
    P = [box((w, h, d), mat=mat, bevel=0.06, seg=2)]
    P.append(box((w + 0.02, 0.16, d + 0.02), at=(0, h / 2 - 0.2, 0), mat="white", bevel=0.02, seg=1))
    for face in (1, -1):
        # In the middle of the face below the band, as tall as the lowest block allows.
        P += numeral(digit, (0, -0.14, face * d / 2), h=min(0.9, h * 0.55), face=face, mat="podium_digit")
    return P


def trophy_base():
    """The trophy's plinth (0.9 across, 0.6 high, about its middle): dark wood with a gold band."""
    return [lathe([(0.0, -0.3), (0.45, -0.3), (0.45, -0.2), (0.4, -0.17), (0.4, 0.22), (0.36, 0.26), (0.36, 0.3),
                   (0.0, 0.3)], n=24, mats=["darkwood", "darkwood", "darkwood", "gold", "darkwood", "darkwood",
                                            "darkwood"])]


def trophy_cup():
    """The cup (1.3 high about its middle): a foot, a stem with a knot, a flared bowl and two handles."""
    P = [lathe([(0.0, -0.65), (0.34, -0.65), (0.34, -0.58), (0.12, -0.5), (0.08, -0.3), (0.16, -0.22),
                (0.08, -0.14), (0.1, -0.05), (0.36, 0.1), (0.5, 0.4), (0.56, 0.62), (0.5, 0.62), (0.44, 0.42),
                (0.0, 0.3)], mat="gold", n=24)]
    # Each handle: short round bars along a half circle out from the bowl's side.
    for side in (-1, 1):
        bars = 6
        for k in range(bars):
            a = math.pi * (k + 0.5) / bars - math.pi / 2
            x, y = side * (0.42 + 0.2 * math.cos(a)), 0.25 + 0.2 * math.sin(a)
            P.append(cylinder(0.035, 0.12, at=(x, y, 0), mat="gold", n=8, rot=(0, 0, math.degrees(a) * side)))
    return P


def models():
    materials.PALETTE.update({
        "goal_orange": ((1.0, 0.62, 0.15), 0.4), "goal_green": ((0.25, 0.88, 0.42), 0.4),
        "goal_pad": ((0.30, 0.80, 0.42), 0.5), "goal_pad_light": ((0.45, 0.98, 0.55), 0.5),
        "finish_post": ((0.92, 0.92, 0.95), 0.4), "finish_red": ((0.90, 0.20, 0.16), 0.4),
        "finish_banner": ((0.12, 0.13, 0.16), 0.5),
        "line_white": ((0.93, 0.93, 0.90), 0.6), "line_dark": ((0.14, 0.14, 0.16), 0.6),
        "podium_gold": ((1.0, 0.78, 0.20), 0.4), "podium_silver": ((0.78, 0.80, 0.84), 0.4),
        "podium_bronze": ((0.80, 0.50, 0.28), 0.5), "podium_digit": ((0.16, 0.18, 0.24), 0.5),
    })
    return [
        Model("models/gates/goal_12.glb", [Node("goal").add(goal(12.0))], ground=False, ao_distance=0.5),
        Model("models/gates/goal_10.glb", [Node("goal").add(goal(10.0))], ground=False, ao_distance=0.5),
        # The timed levels' arch: posts 6 m at +-4.9, the chequer at 5.6-6.05 m.
        Model("models/gates/finish_levels.glb", [Node("finish").add(
            finish(4.9, 6.0, 0.25, 5.83, (10.3, 1.1, 0.4), "finish_post", "finish_banner"))], ao_distance=0.5),
        # The tour's: posts 5.4 m at +-5.2, the banner 10.8 x 1.1 at 5.4 m.
        Model("models/gates/finish_tour.glb", [Node("finish").add(
            finish(5.2, 5.4, 0.175, 5.4, (10.8, 1.1, 0.25), "finish_red", "finish_banner"))], ao_distance=0.5),
        # The tour's start line (7-9 x 0.3 m: two rows of small tiles) and the chequered band under
        # its finish arch (8-9 x 0.8 m), each stretched from the unit box by its scene.
        Model("models/gates/start_line.glb", [Node("line").add(painted_chequer(24, 2, "line_white", "line_dark"))],
              ground=False, ao_distance=0.01, ao_strength=0.0),
        # The tour finale's podium, each block at its collider's size, and the trophy on top.
        Model("models/gates/podium.glb", [
            Node("step_first").add(podium_step((3, 2.4, 3), "podium_gold", 1)),
            Node("step_second", at=(-3.2, -0.4, 0)).add(podium_step((3, 1.6, 3), "podium_silver", 2)),
            Node("step_third", at=(3.2, -0.65, 0)).add(podium_step((3, 1.1, 3), "podium_bronze", 3)),
            Node("trophy_base", at=(0, 1.5, 0)).add(trophy_base()),
            Node("trophy_cup", at=(0, 2.5, 0)).add(trophy_cup()),
        ], ao_distance=0.5),
        Model("models/gates/finish_line.glb", [Node("line").add(painted_chequer(12, 2, "line_white", "line_dark"))],
              ground=False, ao_distance=0.01, ao_strength=0.0),
    ]
