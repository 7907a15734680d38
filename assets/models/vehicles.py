# The seven vehicles of the garage. Every one shares the driving prefab's measures (read from the
# scene generator, so a look never drifts from its colliders): the open bed where the cargo rides,
# the wheels' places and radius. What differs is the cab, so that each reads as its own kind.
import importlib.util
import os
import sys

from common.geo import Model, Node, box, cut, cylinder, lathe
from common import materials

SCENEGEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "scenegen")
sys.path.insert(0, SCENEGEN)
_spec = importlib.util.spec_from_file_location("scenegen_vehicles", os.path.join(SCENEGEN, "vehicles.py"))
driving = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(driving)

W = driving.W
BED_LEN = driving.BED_LEN


def wheel(r, width=0.36):
    """Tyre with a rounded shoulder, a dished rim and a hub, turned around x; centred on the axle."""
    w = width / 2
    rim = r * 0.62
    profile = [(r * 0.30, -w * 0.55), (rim * 0.95, -w * 0.70), (rim, -w * 0.92), (rim * 1.04, -w),
               (r * 0.88, -w), (r * 0.97, -w * 0.86), (r, -w * 0.6), (r, w * 0.6), (r * 0.97, w * 0.86),
               (r * 0.88, w), (rim * 1.04, w), (rim, w * 0.92), (rim * 0.95, w * 0.70), (r * 0.30, w * 0.55)]
    mats = ["rim", "rim", "rubber", "rubber", "rubber", "rubber", "rubber", "rubber", "rubber", "rubber", "rim", "rim",
            "rim"]
    parts = [lathe(profile, n=15, axis="x", mats=mats)]
    # The hub on both faces, so one wheel serves either side.
    for side in (-1, 1):
        parts.append(cylinder(r * 0.3, 0.05, at=(side * w * 0.55, 0, 0), mat="chrome", n=12, axis="x"))
    return parts


def bed(s, d):
    """The load bed: wooden floor, walls, tailgate and headboard where the colliders are."""
    r, yb, L, rear, bed_front, front, zb = d
    body = s["key"] + "_body"
    base = yb - 0.35
    P = []
    boards = 6
    inner = W - 0.24
    bw = inner / boards
    for i in range(boards):
        x = -inner / 2 + bw * (i + 0.5)
        P.append(box((bw - 0.025, 0.07, BED_LEN - 0.14), at=(x, yb - 0.035, zb + 0.02), mat="wood", bevel=0.01, seg=1))
    P.append(box((W - 0.1, 0.08, BED_LEN - 0.05), at=(0, yb - 0.1, zb), mat="dark"))
    for side in (-1, 1):
        P.append(box((0.12, 0.32 + 0.06, BED_LEN), at=(side * (W / 2 - 0.06), yb + 0.13, zb), mat=body,
                     bevel=0.03, seg=2))
        # Rail caps: a darker lip along the top of each wall.
        P.append(box((0.15, 0.04, BED_LEN - 0.02), at=(side * (W / 2 - 0.06), yb + 0.33, zb), mat="dark",
                     bevel=0.012, seg=1))
        P.append(box((0.06, 0.24, 0.3), at=(side * (W / 2 - 0.01), yb - 0.14, rear + 0.12), mat="tail",
                     bevel=0.015, seg=1))
    P.append(box((W, 0.32 + 0.35, 0.12), at=(0, (base + yb + 0.32) / 2, rear + 0.06), mat=body, bevel=0.03, seg=2,
                 recess={"-z": (0.12, 0.02, s["key"] + "_accent")}))
    P.append(box((0.36, 0.06, 0.04), at=(0, yb + 0.1, rear - 0.005), mat="dark", bevel=0.01, seg=1))
    # The headboard as a rack: a low panel, a frame and bars, so the cab's back window shows through.
    P.append(box((W - 0.04, 0.3, 0.1), at=(0, yb + 0.15, bed_front - 0.04), mat="dark", bevel=0.02, seg=1))
    for x in (-1, 1):
        P.append(box((0.08, 0.9, 0.1), at=(x * (W / 2 - 0.06), yb + 0.45, bed_front - 0.04), mat="dark", bevel=0.02,
                     seg=1))
    P.append(box((W - 0.04, 0.08, 0.1), at=(0, yb + 0.86, bed_front - 0.04), mat="dark", bevel=0.02, seg=1))
    for i in range(5):
        x = -0.6 + i * 0.3
        P.append(cylinder(0.02, 0.56, at=(x, yb + 0.58, bed_front - 0.04), mat="dark", n=6))
    P.append(box((W + 0.06, 0.2, 0.16), at=(0, base - 0.02, rear - 0.05), mat="chrome" if s["style"] == "pickup" else "dark",
                 bevel=0.05, seg=2))
    return P


def lower_body(s, d, nose_top):
    """Body from the sills up to the bed's floor over the whole length, and the nose under the bonnet
    (its top at nose_top), both with arches cut round the wheels."""
    r, yb, L, rear, bed_front, front, zb = d
    body = s["key"] + "_body"
    base = yb - 0.35
    z0 = bed_front + 0.05
    top = yb - 0.08  # under the bed's boards
    parts = [box((W, top - base, L - 0.02), at=(0, (base + top) / 2, 0), mat=body, bevel=0.05, seg=2)]
    if nose_top > yb:
        parts.append(box((W, nose_top - base, front - z0 + 0.02), at=(0, (base + nose_top) / 2, (z0 + front) / 2),
                         mat=body, bevel=0.09, seg=3, taper=(0.96, 0.12, 0.0)))
    arches = []
    for name, (x, y, z) in driving.wheel_positions(s):
        side = 1 if x > 0 else -1
        arches.append(cylinder(r + 0.08, 0.8, at=(side * (W / 2 + 0.2), y, z), mat="dark", n=20, axis="x",
                               smooth=False))
    return [cut(p, arches) for p in parts]


def lights_front(s, front, y, round_lamps=False, spread=0.3):
    P = []
    for side in (-1, 1):
        x = side * (W / 2 - spread)
        if round_lamps:
            P.append(cylinder(0.13, 0.06, at=(x, y, front + 0.01), mat="lamp", n=14, axis="z", bevel=0.015))
            P.append(cylinder(0.15, 0.04, at=(x, y, front - 0.005), mat="chrome", n=14, axis="z"))
        else:
            P.append(box((0.36, 0.17, 0.06), at=(x, y, front + 0.005), mat="lamp", bevel=0.02, seg=1))
        P.append(box((0.1, 0.07, 0.04), at=(side * (W / 2 - 0.08), y - 0.02, front + 0.0), mat="amber", bevel=0.01,
                     seg=1))
    return P


def mirrors(s, y, z):
    P = []
    for side in (-1, 1):
        P.append(box((0.16, 0.04, 0.04), at=(side * (W / 2 + 0.06), y - 0.06, z), mat="dark"))
        P.append(box((0.06, 0.2, 0.14), at=(side * (W / 2 + 0.15), y, z), mat="dark", bevel=0.02, seg=1,
                     recess={"-z": (0.012, 0.01, "chrome")}))
    return P


def handles(y, zs):
    return [box((0.02, 0.04, 0.18), at=(side * (W / 2 + 0.005), y, z), mat="dark", bevel=0.008, seg=1)
            for side in (-1, 1) for z in zs]


def greenhouse(s, size, at, taper, border=0.07, depth=0.03, bevel=0.06, sides=True, back=True):
    # Glass sunk in a dark rubber seal, so windows read on dark bodies too.
    pane = (border, depth, "glass", "dark")
    rec = {"+z": pane}
    if sides:
        rec["+x"] = pane
        rec["-x"] = pane
    if back:
        rec["-z"] = pane
    return box(size, at=at, mat=s["key"] + "_body", bevel=bevel, seg=2, taper=taper, recess=rec)


def bonnet_cab(s, d, bonnet_frac, hood_h, taper, extra):
    """A bonnet in front of a cabin: the pickup, the SUV, the sedan and the round one."""
    r, yb, L, rear, bed_front, front, zb = d
    lc, hc = s["lc"], s["hc"]
    base = yb - 0.35
    z0 = bed_front + 0.05
    bonnet = lc * bonnet_frac
    cabin = lc - bonnet
    nose_top = base + hood_h
    body = s["key"] + "_body"
    P = lower_body(s, d, nose_top)
    # The cabin from the bonnet's height to the roof, its windows sunk in.
    gh = base + hc - nose_top + 0.04
    P.append(greenhouse(s, (W - 0.02, gh, cabin + 0.1), (0, nose_top + gh / 2 - 0.04, z0 + cabin / 2 + 0.02), taper,
                        bevel=extra.get("roof_bevel", 0.07)))
    # Grille sunk into the nose and its chrome bars.
    gy = base + hood_h * 0.45
    P.append(box((1.1, hood_h * 0.42, 0.06), at=(0, gy, front - 0.005), mat="dark", bevel=0.02, seg=1))
    for i in range(4):
        P.append(box((1.0, 0.025, 0.03), at=(0, gy - hood_h * 0.15 + i * hood_h * 0.1, front + 0.025), mat="chrome"))
    P += lights_front(s, front - 0.01, base + hood_h * 0.6, round_lamps=extra.get("round_lamps", False))
    P.append(box((W + 0.1, 0.22, 0.18), at=(0, base + 0.02, front + 0.04), mat=extra.get("bumper", "chrome"),
                 bevel=0.06, seg=2))
    P += mirrors(s, nose_top + 0.2, z0 + cabin - 0.05)
    P += handles(nose_top - 0.08, [z0 + cabin * 0.45])
    # Door seams.
    for side in (-1, 1):
        P.append(box((0.012, nose_top - base - 0.12, 0.025), at=(side * (W / 2 + 0.002), (base + nose_top) / 2,
                                                                 z0 + cabin + 0.02), mat="dark"))
    return P


def stripe(s, y, z_from, z_to, h=0.1):
    """A band of the accent colour along both flanks."""
    return [box((0.012, h, z_to - z_from), at=(side * (W / 2 + 0.004), y, (z_from + z_to) / 2), mat=s["key"] + "_accent")
            for side in (-1, 1)]


def pickup(s, d):
    r, yb, L, rear, bed_front, front, zb = d
    base = yb - 0.35
    z0 = bed_front + 0.05
    cabin = s["lc"] * 0.58
    P = bonnet_cab(s, d, 0.42, 0.72, (0.9, 0.38, 0.08), {})
    P.append(box((1.2, 0.12, 0.22), at=(0, base + s["hc"] + 0.06, z0 + cabin / 2), mat="pickup_bar", bevel=0.04,
                 seg=2))
    P += stripe(s, base + 0.5, rear + 0.15, front - 0.4, 0.06)
    return P


def suv(s, d):
    r, yb, L, rear, bed_front, front, zb = d
    base = yb - 0.35
    z0 = bed_front + 0.05
    cabin = s["lc"] * 0.64
    P = bonnet_cab(s, d, 0.36, 0.78, (0.94, 0.22, 0.04), {"bumper": "dark", "roof_bevel": 0.05})
    top = base + s["hc"]
    for side in (-1, 1):
        P.append(box((0.07, 0.07, cabin * 0.9), at=(side * 0.78, top + 0.09, z0 + cabin / 2), mat="dark", bevel=0.02,
                     seg=1))
        for z in (z0 + 0.15, z0 + cabin - 0.2):
            P.append(box((0.06, 0.1, 0.06), at=(side * 0.78, top + 0.03, z), mat="dark"))
    # Bull bar: two uprights and a bar, and black cladding over the arches.
    P.append(box((1.7, 0.08, 0.08), at=(0, base + 0.55, front + 0.2), mat="dark", bevel=0.03, seg=1))
    for x in (-0.55, 0.55):
        P.append(box((0.08, 0.6, 0.08), at=(x, base + 0.25, front + 0.2), mat="dark", bevel=0.03, seg=1))
    P.append(box((W + 0.03, 0.16, L - 0.3), at=(0, base + 0.06, 0), mat="dark", bevel=0.04, seg=1))
    # A spare wheel on the headboard, behind the cab.
    P.append(cylinder(r * 0.8, 0.22, at=(0, yb + 0.5, bed_front - 0.2), mat="rubber", n=18, axis="z", bevel=0.05,
                      seg=2))
    P.append(cylinder(r * 0.45, 0.24, at=(0, yb + 0.5, bed_front - 0.2), mat="rim", n=14, axis="z"))
    return P


def sedan(s, d):
    r, yb, L, rear, bed_front, front, zb = d
    base = yb - 0.35
    z0 = bed_front + 0.05
    cabin = s["lc"] * 0.52
    P = bonnet_cab(s, d, 0.48, 0.45, (0.84, 0.4, 0.25), {"roof_bevel": 0.08})
    P.append(box((W - 0.3, 0.04, 0.3), at=(0, base + s["hc"] + 0.05, z0 + 0.15), mat=s["key"] + "_accent",
                 bevel=0.015, seg=1))
    for x in (-0.6, 0.6):
        P.append(box((0.05, 0.06, 0.05), at=(x, base + s["hc"] + 0.01, z0 + 0.15), mat="dark"))
    P += stripe(s, base + 0.3, rear + 0.1, front - 0.1, 0.05)
    return P


def rounded(s, d):
    r, yb, L, rear, bed_front, front, zb = d
    base = yb - 0.35
    z0 = bed_front + 0.05
    cabin = s["lc"] * 0.58
    P = bonnet_cab(s, d, 0.42, 0.68, (0.84, 0.3, 0.2), {"round_lamps": True, "roof_bevel": 0.22})
    # A cream roof cap over the rounded cabin.
    top = base + s["hc"]
    P.append(box((W - 0.3, 0.12, cabin * 0.72), at=(0, top + 0.02, z0 + cabin / 2), mat=s["key"] + "_accent",
                 bevel=0.06, seg=3, taper=(0.9, 0.06, 0.06)))
    P += stripe(s, base + 0.22, rear + 0.2, front - 0.2, 0.12)
    return P


def tall_cab(s, d, slope, belt, top_taper=0.96):
    """A cab over the front wheels, full height over its whole length: the van, the bus, the truck."""
    r, yb, L, rear, bed_front, front, zb = d
    lc, hc = s["lc"], s["hc"]
    base = yb - 0.35
    z0 = bed_front + 0.05
    body = s["key"] + "_body"
    P = lower_body(s, d, base + belt)
    gh = hc - belt + 0.04
    P.append(greenhouse(s, (W, gh, lc + 0.02), (0, base + belt + gh / 2 - 0.04, z0 + lc / 2), (top_taper, slope, 0.02),
                        bevel=0.1, back=False))
    P += lights_front(s, front - 0.01, base + 0.42)
    P += mirrors(s, base + belt + 0.35, front - 0.25)
    P += handles(base + belt - 0.1, [front - 0.7])
    return P


def van(s, d):
    r, yb, L, rear, bed_front, front, zb = d
    base = yb - 0.35
    z0 = bed_front + 0.05
    P = tall_cab(s, d, 0.45, 0.82)
    P.append(box((1.2, 0.2, 0.06), at=(0, base + 0.32, front), mat="dark", bevel=0.02, seg=1))
    P.append(box((W + 0.1, 0.22, 0.18), at=(0, base + 0.02, front + 0.04), mat="dark", bevel=0.06, seg=2))
    P += stripe(s, base + 0.62, rear + 0.1, front - 0.05, 0.14)
    # The sliding door's rail and seam.
    for side in (-1, 1):
        P.append(box((0.02, 0.03, 0.9), at=(side * (W / 2 + 0.004), base + s["hc"] - 0.5, z0 + 0.55), mat="dark"))
        P.append(box((0.012, 1.1, 0.025), at=(side * (W / 2 + 0.002), base + 0.62, z0 + 1.05), mat="dark"))
    return P


def bus(s, d):
    r, yb, L, rear, bed_front, front, zb = d
    base = yb - 0.35
    z0 = bed_front + 0.05
    hc, lc = s["hc"], s["lc"]
    P = tall_cab(s, d, 0.08, 0.8, top_taper=0.98)
    body = s["key"] + "_body"
    # Pillars across the window band make a row of bus windows.
    for side in (-1, 1):
        for i in range(4):
            z = z0 + 0.05 + i * (lc - 0.7) / 3
            P.append(box((0.06, hc - 0.8 - 0.12, 0.1), at=(side * (W / 2 - 0.005), base + 0.8 + (hc - 0.8) / 2, z),
                         mat=body, bevel=0.015, seg=1))
    P.append(box((1.3, 0.22, 0.05), at=(0, base + hc - 0.17, front + 0.02), mat="sign", bevel=0.02, seg=1))
    P.append(box((W + 0.1, 0.26, 0.2), at=(0, base + 0.04, front + 0.04), mat="dark", bevel=0.07, seg=2))
    P += stripe(s, base + 0.55, rear + 0.1, front - 0.05, 0.16)
    P.append(box((W - 0.4, 0.1, lc * 0.6), at=(0, base + hc + 0.05, z0 + lc / 2), mat="metal", bevel=0.03, seg=1))
    return P


def truck(s, d):
    r, yb, L, rear, bed_front, front, zb = d
    base = yb - 0.35
    z0 = bed_front + 0.05
    hc, lc = s["hc"], s["lc"]
    P = tall_cab(s, d, 0.12, 0.95)
    P.append(box((1.4, 0.62, 0.07), at=(0, base + 0.5, front + 0.005), mat="chrome", bevel=0.03, seg=1,
                 recess={"+z": (0.05, 0.03, "dark")}))
    for i in range(5):
        P.append(box((1.28, 0.03, 0.03), at=(0, base + 0.28 + i * 0.11, front + 0.02), mat="chrome"))
    P.append(box((W - 0.1, 0.08, 0.4), at=(0, base + hc + 0.06, front - 0.12), mat=s["key"] + "_accent", bevel=0.03,
                 seg=1, rot=(-6, 0, 0)))
    for x in (-0.6, 0.6):
        P.append(cylinder(0.06, 0.35, at=(x, base + hc + 0.2, z0 + lc * 0.4), mat="chrome", n=10, axis="z",
                          radius2=0.09))
    # Exhaust stacks behind the cab.
    for side in (-1, 1):
        P.append(cylinder(0.07, 1.3, at=(side * (W / 2 - 0.12), base + hc - 0.1, z0 + 0.05), mat="chrome", n=10))
    P.append(box((W + 0.14, 0.28, 0.2), at=(0, base + 0.02, front + 0.05), mat="chrome", bevel=0.07, seg=2))
    P += stripe(s, base + 0.78, rear + 0.1, front - 0.05, 0.1)
    return P


def flatbed():
    """The timed levels' and the tour's truck (prefabs/truck.json): a cab-over flatbed on a 1.9 m
    chassis, its boxes where the colliders are (chassis 5.6 m long at 0.65-1.05 m, cab 1.9 x 1.3 x
    1.4 at z 1.6-3.0, bed 2.1 x 4.1 at 1.05-1.15 m), wheels of 0.45 m at x +-1.0."""
    materials.PALETTE["truck_body"] = ((0.78, 0.16, 0.12), 0.45)
    materials.PALETTE["truck_accent"] = ((0.95, 0.95, 0.95), 0.5)
    wheels = [("WheelFL", (-1.0, 0.5, 2.2)), ("WheelFR", (1.0, 0.5, 2.2)), ("WheelRL", (-1.0, 0.5, -1.6)),
              ("WheelRR", (1.0, 0.5, -1.6))]
    arches = [cylinder(0.53, 0.8, at=(side * 1.25, 0.5, z), mat="dark", n=20, axis="x", smooth=False)
              for side in (-1, 1) for z in (2.2, -1.6)]
    P = [cut(box((1.9, 0.4, 5.6), at=(0, 0.85, 0.2), mat="dark", bevel=0.05, seg=1), arches)]
    # The cab: a lower body in red and the glasshouse over it, windows sunk in rubber seals.
    P.append(cut(box((1.9, 0.62, 1.4), at=(0, 1.36, 2.3), mat="truck_body", bevel=0.08, seg=2), arches))
    pane = (0.07, 0.03, "glass", "dark")
    P.append(box((1.9, 0.72, 1.4), at=(0, 1.99, 2.3), mat="truck_body", bevel=0.1, seg=2, taper=(0.95, 0.18, 0.02),
                 recess={"+z": pane, "+x": pane, "-x": pane, "-z": pane}))
    P.append(box((1.92, 0.08, 1.42), at=(0, 1.64, 2.3), mat="truck_accent"))
    P.append(box((1.3, 0.34, 0.06), at=(0, 1.3, 3.0), mat="dark", bevel=0.02, seg=1))
    for i in range(3):
        P.append(box((1.2, 0.03, 0.03), at=(0, 1.2 + i * 0.1, 3.03), mat="chrome"))
    for side in (-1, 1):
        P.append(box((0.3, 0.16, 0.05), at=(side * 0.72, 1.32, 3.0), mat="lamp", bevel=0.02, seg=1))
        P.append(box((0.05, 0.2, 0.14), at=(side * 1.1, 2.05, 2.9), mat="dark", bevel=0.02, seg=1))
        P.append(box((0.14, 0.03, 0.03), at=(side * 1.02, 1.95, 2.9), mat="dark"))
        P.append(box((0.05, 0.14, 0.24), at=(side * 0.9, 1.0, -2.4), mat="tail", bevel=0.015, seg=1))
    P.append(box((2.0, 0.22, 0.18), at=(0, 0.85, 3.05), mat="chrome", bevel=0.06, seg=2))
    P.append(box((2.0, 0.18, 0.14), at=(0, 0.8, -2.45), mat="dark", bevel=0.05, seg=1))
    # The bed: planks on the deck, a low lip round it and a rack behind the cab.
    for i in range(6):
        x = -0.9 + 0.3 * (i + 0.5)
        P.append(box((0.28, 0.1, 4.1), at=(x, 1.1, -0.55), mat="wood", bevel=0.01, seg=1))
    P.append(box((2.1, 0.4, 0.08), at=(0, 1.35, 1.55), mat="dark", bevel=0.02, seg=1))
    return Model("models/vehicles/truck.glb", [Node("body").add(P)] +
                 [Node("wheel_" + n[5:].lower(), at=p).add(wheel(0.45, 0.35)) for n, p in wheels], ao_distance=0.8)


CABS = {"pickup": pickup, "suv": suv, "sedan": sedan, "round": rounded, "van": van, "bus": bus, "truck": truck}


def vehicle(s):
    d = driving.dims(s)
    materials.PALETTE[s["key"] + "_body"] = (tuple(s["color"][:3]), 0.45)
    materials.PALETTE[s["key"] + "_accent"] = (tuple(s["accent"][:3]), 0.5)
    body = Node("body").add(bed(s, d), CABS[s["style"]](s, d))
    wheels = [Node("wheel_" + name[5:].lower(), at=p).add(wheel(s["r"])) for name, p in driving.wheel_positions(s)]
    return Model("models/vehicles/%s.glb" % s["key"], [body] + wheels, ao_distance=0.8)


def models():
    materials.PALETTE["pickup_bar"] = ((1.0, 0.55, 0.10), 0.3)
    materials.PALETTE["sign"] = ((0.1, 0.1, 0.1), 0.3)
    return [vehicle(s) for s in driving.SPECS] + [flatbed()]
