# The loading rails the levels' and the tour's truck carry round its bed, and their tailgates. Each
# node is made at the size of the rail's collider, centred on the rail object's origin, so the
# scene keeps its boxes and draws these in their place.
from common.geo import Model, Node, box, cylinder
from common import materials

SIDE_LENGTH = 4.1
GATE_WIDTH = 2.1
THICK = 0.1


def stakes(length, n):
    """Where the upright stakes stand along a side: both ends and evenly between."""
    return [-length / 2 + 0.06 + (length - 0.12) * k / (n - 1) for k in range(n)]


def low_side(h, mat):
    """The tour rig's low lip: a rounded top bar on short stakes, a reflector at the back."""
    P = [box((THICK, h * 0.55, SIDE_LENGTH), at=(0, h / 2 - h * 0.275, 0), mat=mat, bevel=0.02, seg=2)]
    for z in stakes(SIDE_LENGTH, 6):
        P.append(box((THICK * 0.9, h, 0.07), at=(0, 0, z), mat=mat, bevel=0.012, seg=1))
        P.append(cylinder(0.012, THICK + 0.004, at=(0, h * 0.2, z), mat="chrome", n=6, axis="x"))
    P.append(box((THICK + 0.004, h * 0.3, 0.12), at=(0, h * 0.2, -SIDE_LENGTH / 2 + 0.15), mat="amber"))
    return P


def low_gate(h, mat):
    """The tour rig's tailgate: a board with a sunk panel, two hinges under it, two red reflectors."""
    P = [box((GATE_WIDTH, h, THICK), mat=mat, bevel=0.02, seg=2, recess={"-z": (0.025, 0.012, mat + "_dark")})]
    for x in (-0.7, 0.7):
        P.append(cylinder(0.025, 0.18, at=(x, -h / 2 + 0.02, 0), mat="dark", n=8, axis="x"))
    for x in (-0.92, 0.92):
        P.append(box((0.14, h * 0.45, 0.02), at=(x, 0, -THICK / 2 - 0.004), mat="tail", bevel=0.004, seg=1))
    return P


def cage_side(h, mat):
    """The levels' truck: a stake side of two rounded rails on square stakes, open between them."""
    P = []
    for y in (h / 2 - 0.045, -h / 2 + 0.07):
        P.append(box((THICK, 0.09 if y > 0 else 0.14, SIDE_LENGTH), at=(0, y, 0), mat=mat, bevel=0.025, seg=2))
    P.append(box((THICK * 0.6, 0.05, SIDE_LENGTH - 0.1), at=(0, 0.02, 0), mat=mat, bevel=0.012, seg=1))
    for z in stakes(SIDE_LENGTH, 6):
        P.append(box((THICK, h, 0.08), at=(0, 0, z), mat=mat + "_dark", bevel=0.015, seg=1))
    P.append(box((THICK + 0.004, 0.08, 0.14), at=(0, -h / 2 + 0.07, -SIDE_LENGTH / 2 + 0.16), mat="amber"))
    return P


def ribbed_gate(h, mat):
    """The levels' tailgate: a pressed panel with ribs across it, a latch, reflectors at its ends."""
    P = [box((GATE_WIDTH, h, THICK * 0.7), at=(0, 0, THICK * 0.15), mat=mat, bevel=0.025, seg=2)]
    for k in range(3):
        y = -h / 2 + h * (k + 1) / 4
        P.append(box((GATE_WIDTH - 0.2, 0.045, THICK * 0.3), at=(0, y, -THICK * 0.35), mat=mat, bevel=0.015, seg=1))
    for x in (-GATE_WIDTH / 2 + 0.05, GATE_WIDTH / 2 - 0.05):
        P.append(box((0.1, h, THICK), at=(x, 0, 0), mat=mat + "_dark", bevel=0.02, seg=1))
    P.append(box((0.3, 0.07, 0.03), at=(0, h / 2 - 0.07, -THICK / 2 - 0.01), mat="dark", bevel=0.01, seg=1))
    for x in (-0.75, 0.75):
        P.append(box((0.16, 0.08, 0.02), at=(x, -h / 2 + 0.08, -THICK / 2 - 0.004), mat="tail", bevel=0.004, seg=1))
    return P


def models():
    materials.PALETTE.update({
        "rig_red": ((0.78, 0.16, 0.12), 0.45), "rig_red_dark": ((0.62, 0.12, 0.09), 0.5),
        "rig_silver": ((0.86, 0.87, 0.90), 0.4), "rig_silver_dark": ((0.68, 0.70, 0.74), 0.45),
    })
    return [Model("models/vehicles/bed_rails.glb", [
        Node("tour_side").add(low_side(0.14, "rig_red")),
        Node("tour_tailgate", at=(0, 0, -3)).add(low_gate(0.14, "rig_red")),
        Node("levels_side", at=(3, 0, 0)).add(cage_side(0.45, "rig_silver")),
        Node("levels_tailgate", at=(3, 0, -3)).add(ribbed_gate(0.45, "rig_silver")),
    ], ground=False, ao_distance=0.15)]
