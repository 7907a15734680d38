# Pieces several families share: windows, doors and gabled roofs on a wall, in the game's axes.
import math

from .geo import box, panel, prism

# A wall faces one of four ways; each piece is built facing +z and turned to its wall.
TURN = {"+z": 0, "-z": 180, "+x": 90, "-x": -90}


def _place(parts, wall, at):
    return [p.moved(at, rot=(0, TURN[wall], 0)) for p in parts]


def window(wall, at, w=1.2, h=1.3, frame="white", glass="glass", cross=True, shutters=None, sill=True):
    """A window on the wall surface at `at` (its centre on the wall's face): a frame standing out, the
    glass behind it, a cross of glazing bars, a sill and, if asked, a shutter each side."""
    P = [box((w + 0.18, h + 0.18, 0.08), at=(0, 0, 0.04), mat=frame, recess={"+z": (0.09, 0.06, glass)},
             drop=("-z",))]
    if cross:
        P.append(panel(0.06, h, at=(0, 0, 0.025), mat=frame))
        P.append(panel(w, 0.06, at=(0, 0, 0.026), mat=frame))
    if sill:
        P.append(box((w + 0.34, 0.08, 0.18), at=(0, -h / 2 - 0.12, 0.09), mat=frame, drop=("-z",)))
    if shutters:
        for side in (-1, 1):
            P.append(box((w * 0.45, h + 0.1, 0.05), at=(side * (w / 2 + 0.09 + w * 0.225), 0, 0.025), mat=shutters,
                         drop=("-z",)))
    return _place(P, wall, at)


def door(wall, at, w=1.1, h=2.2, frame="white", leaf="door", canopy=None, step="concrete"):
    """A door whose bottom middle is `at` on the wall face, with frame, knob, step and canopy."""
    P = [box((w + 0.22, h + 0.11, 0.08), at=(0, (h + 0.11) / 2, 0.04), mat=frame,
             recess={"+z": (0.11, 0.07, leaf)}, drop=("-z",))]
    P.append(box((0.08, 0.08, 0.06), at=(w * 0.32, h * 0.48, 0.03), mat="gold"))
    if step:
        P.append(box((w + 0.6, 0.18, 0.6), at=(0, 0.09, 0.3), mat=step))
    if canopy:
        P.append(box((w + 0.7, 0.1, 0.8), at=(0, h + 0.3, 0.4), mat=canopy, rot=(8, 0, 0)))
    return _place(P, wall, at)


def gable_roof(width, depth, base_y, rise, overhang=0.4, mat="roof", gable_mat="wall", thick=0.22, ridge=True):
    """A roof whose ridge runs along x over a width x depth plan, eaves at base_y: two slabs, the
    gable triangles under them in the wall's colour, and a ridge cap."""
    half = depth / 2
    P = [prism([(-half, 0), (half, 0), (0, rise)], width, at=(0, base_y, 0), mat=gable_mat, axis="x",
               smooth=False)]
    slope = math.atan2(rise, half)
    length = math.hypot(rise, half) + overhang
    for side in (-1, 1):
        # From the ridge down the slope by half the slab's length, lifted by half its thickness.
        cz = side * (length / 2 * math.cos(slope) + thick / 2 * math.sin(slope))
        cy = base_y + rise - length / 2 * math.sin(slope) + thick / 2 * math.cos(slope)
        P.append(box((width + 2 * overhang, thick, length), at=(0, cy, cz), mat=mat,
                     rot=(side * math.degrees(slope), 0, 0), bevel=0.03, seg=1))
    if ridge:
        P.append(box((width + 2 * overhang + 0.1, 0.16, 0.3), at=(0, base_y + rise + thick * 0.9, 0), mat="ridge",
                     bevel=0.04, seg=1))
    return P
