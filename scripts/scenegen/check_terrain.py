# The generators seat objects with terrain.py, a copy of the engine's height function: this
# compares the two on every terrain of every shipped scene, at a grid of the engine's samples.
#   check_terrain.py TERRAIN_HEIGHTS_TOOL
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from terrain import Ground  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
TOLERANCE = 1e-3  # metres: the engine computes in 32-bit floats, this copy in doubles


def terrains(doc):
    out = {}

    def walk(objs, path):
        for o in objs:
            p = path + [o.get("name", o["id"])]
            t = o.get("components", {}).get("Terrain")
            if t is not None:
                out["/".join(p)] = t
            walk(o.get("children", []), p)

    walk(doc["objects"], [])
    return out


def ground(t):
    return Ground(t.get("seed", 1), t.get("size", [200, 4, 200]), t.get("hillScale", 60), t.get("roughness", 0.35),
                  t.get("road", []), t.get("roadWidth", 8), t.get("shoulder", 6), t.get("bumpHeight", 0.08))


def main(tool):
    faults, checked = 0, 0
    for f in sorted(os.listdir(os.path.join(ASSETS, "scenes"))):
        with open(os.path.join(ASSETS, "scenes", f), encoding="utf-8") as fh:
            found = terrains(json.load(fh))
        if not found:
            continue
        run = subprocess.run([tool, ASSETS, "scenes/" + f, "16"], capture_output=True, text=True)
        if run.returncode != 0:
            print("terrain_heights scenes/%s failed: %s" % (f, run.stderr), file=sys.stderr)
            return 1
        g, worst = None, 0.0
        for line in run.stdout.splitlines():
            if line.startswith("terrain "):
                path = line[len("terrain "):]
                if path not in found:
                    print("scenes/%s: terrain %s is not written in the scene file" % (f, path), file=sys.stderr)
                    return 1
                g = ground(found[path])
                continue
            x, z, h = (float(v) for v in line.split())
            diff = abs(g.surface(x, z) - h)
            worst = max(worst, diff)
            checked += 1
            if diff > TOLERANCE:
                faults += 1
                if faults <= 10:
                    print("scenes/%s: at x %g z %g the engine has %.4f, terrain.py %.4f" % (f, x, z, h, g.surface(x, z)),
                          file=sys.stderr)
        print("scenes/%s: largest difference %.2g m" % (f, worst))
    if faults:
        print("%d of %d heights differ by more than %g m" % (faults, checked, TOLERANCE), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
