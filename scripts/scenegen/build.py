# Writes every scene and prefab from its source (`make scenes`), or with --check compares what the
# sources give with the committed files and fails on any difference (run by `make test`).
#
# A file's source is one of the generators below, or it is kept by hand: then it is listed in
# HAND_KEPT and this script only rewrites it in the one layout of scenefile.py.
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import scenefile  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
GENERATORS = ["vehicles.py", "main_menus.py", "menu.py", "garage.py", "town.py", "forest.py", "levels/gen.py"]
HAND_KEPT = [
    "prefabs/cargo_box.json", "prefabs/coin.json", "prefabs/truck.json", "prefabs/tour_cargo.json",
    "prefabs/tour_rig_canvas.json", "prefabs/tour_tree.json", "prefabs/tour_rock.json", "prefabs/tour_cone.json",
    "prefabs/tour_edge.json", "prefabs/tour_log.json", "prefabs/tour_finish.json", "prefabs/tour_start_line.json",
    "prefabs/tour_level_canvas.json",
    "prefabs/main_menu_options.json", "prefabs/sound_screen_options.json",
    "scenes/sandbox_drive.json", "scenes/sandbox_menu.json", "scenes/sandbox_timer.json",
    "scenes/tour_menu1.json", "scenes/tour_menu2.json", "scenes/tour_finale.json",
] + ["scenes/tour_level%d.json" % i for i in range(1, 8)]
FOLDERS = ["scenes", "prefabs"]


def committed_files():
    return sorted(os.path.join(d, f) for d in FOLDERS for f in os.listdir(os.path.join(ASSETS, d))
                  if f.endswith(".json"))


def listed(root):
    out = []
    for d in FOLDERS:
        if os.path.isdir(os.path.join(root, d)):
            out += [os.path.join(d, f) for f in os.listdir(os.path.join(root, d))]
    return sorted(out)


def build(out):
    """Writes every file into the assets folder `out`; returns {file: its source}."""
    sources = {}
    for g in GENERATORS:
        # Each generator writes into a folder of its own, so that what it wrote is plain to see.
        with tempfile.TemporaryDirectory() as own:
            env = dict(os.environ, SCENEGEN_OUT=own, PYTHONDONTWRITEBYTECODE="1")
            run = subprocess.run([sys.executable, os.path.join(HERE, g)], env=env, stdout=subprocess.DEVNULL)
            if run.returncode != 0:
                sys.exit("scripts/scenegen/%s failed (exit %d)" % (g, run.returncode))
            for f in listed(own):
                if f in sources:
                    sys.exit("%s is written by both %s and %s" % (f, sources[f], g))
                sources[f] = g
                os.makedirs(os.path.dirname(os.path.join(out, f)), exist_ok=True)
                shutil.copyfile(os.path.join(own, f), os.path.join(out, f))
    for f in HAND_KEPT:
        if f in sources:
            sys.exit("%s is marked as kept by hand but %s writes it" % (f, sources[f]))
        with open(os.path.join(ASSETS, f), encoding="utf-8") as src:
            doc = json.load(src)
        path = os.path.join(out, f)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as dst:
            dst.write(scenefile.dumps(doc) + "\n")
        sources[f] = "kept by hand"
    return sources


def check():
    with tempfile.TemporaryDirectory() as tmp:
        sources = build(tmp)
        faults = []
        for f in committed_files():
            if f not in sources:
                faults.append("assets/%s has no source: add a generator or list it in HAND_KEPT" % f)
                continue
            with open(os.path.join(ASSETS, f), encoding="utf-8") as a, open(os.path.join(tmp, f), encoding="utf-8") as b:
                if a.read() != b.read():
                    faults.append("assets/%s differs from what its source gives (%s)" % (f, sources[f]))
        for f in sorted(set(sources) - set(committed_files())):
            faults.append("assets/%s is written by %s but not committed" % (f, sources[f]))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("run `make scenes` and commit the result", file=sys.stderr)
        return 1
    print("%d scene and prefab files match their sources" % len(sources))
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    if sys.argv[1:]:
        sys.exit("usage: build.py [--check]")
    build(ASSETS)
