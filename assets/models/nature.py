# Rocks and logs. Both replace primitives whose size differs from one object to the next, so each
# is made to fit the unit cube as the primitive does (a rock as the unit sphere, a log as the unit
# cylinder along y) and the scene's size stretches it.
from common.geo import Model, Node, cylinder, sphere
from common import materials


def rock(seed, subdiv=2, mat="rock"):
    """A faceted boulder filling the unit sphere's box, its base pressed flat."""
    return [sphere((0.5, 0.5, 0.5), mat=mat, subdiv=subdiv, jitter=0.16, seed=seed, flat_base=0.55)]


def log():
    """A log along y, one unit long and wide: bark, lighter cut ends with rings, a stub of a branch."""
    P = [cylinder(0.5, 0.96, mat="bark", n=10, smooth=True)]
    for side in (-1, 1):
        P.append(cylinder(0.44, 0.04, at=(0, side * 0.48, 0), mat="wood_cut", n=10))
        P.append(cylinder(0.2, 0.045, at=(0, side * 0.48, 0), mat="wood_ring", n=8))
    P.append(cylinder(0.14, 0.3, at=(0.45, 0.15, 0), mat="bark", n=6, axis="x", radius2=0.09))
    return P


def models():
    materials.PALETTE.update({
        "rock": ((0.52, 0.52, 0.54), 0.9), "rock_warm": ((0.58, 0.34, 0.22), 0.9),
        "rock_sand": ((0.56, 0.52, 0.46), 0.9), "wood_cut": ((0.80, 0.64, 0.42), 0.8),
        "wood_ring": ((0.68, 0.50, 0.30), 0.8),
    })
    return [
        Model("models/nature/rock1.glb", [Node("rock").add(rock(101))], ao_distance=0.3),
        Model("models/nature/rock2.glb", [Node("rock").add(rock(202, mat="rock_sand"))], ao_distance=0.3),
        Model("models/nature/rock_red.glb", [Node("rock").add(rock(303, mat="rock_warm"))], ao_distance=0.3),
        Model("models/nature/log.glb", [Node("log").add(log())], ground=False, ao_distance=0.2),
    ]
