# Writes every model of the game as a .glb: blender -b --factory-startup --python-exit-code 1
#   --python assets/models/build.py -- OUT_FOLDER [--only NAME ...] [--render PICTURE_FOLDER]
# One Blender process builds them all, each from an empty scene, so a run costs one start-up.
import argparse
import importlib
import os
import sys

# The sources sit among the game's assets, which are shipped as they are: no bytecode beside them.
sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from common import export  # noqa: E402

# Each family script has models(): the Model list it makes.
FAMILIES = ["vehicles", "rails", "props", "houses", "street", "trees", "nature", "gates", "figures", "course", "backdrops", "grounds"]


def main(argv):
    ap = argparse.ArgumentParser(prog="build.py")
    ap.add_argument("out")
    ap.add_argument("--only", nargs="*", default=None, help="model paths (or parts of them) to build")
    ap.add_argument("--render", default=None, help="also draw a picture of each model into this folder")
    args = ap.parse_args(argv)
    total_tris, total_bytes = 0, 0
    for fam in FAMILIES:
        try:
            mod = importlib.import_module(fam)
        except ModuleNotFoundError as e:
            if e.name == fam:
                continue
            raise
        for model in mod.models():
            if args.only and not any(o in model.path for o in args.only):
                continue
            export.clear_scene()
            meshes = export.build(model)
            path = os.path.join(args.out, model.path)
            export.export(path)
            tris = export.triangles(meshes)
            size = os.path.getsize(path)
            total_tris += tris
            total_bytes += size
            print("MODEL %-36s %6d triangles %8d bytes" % (model.path, tris, size))
            if args.render:
                import render
                render.picture(meshes, os.path.join(args.render, model.path.replace("/", "_")[:-4] + ".png"))
    print("MODELS %d triangles %d bytes" % (total_tris, total_bytes))


if __name__ == "__main__":
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    main(argv)
