#!/usr/bin/env python3
# Every e2e run passes with the game's look changed: each colour inverted and each layout
# rectangle moved and grown, in a copy of the assets. An expectation that pins a colour or a
# rectangle fails here; name only the fields the case is about.
#   look_free.py BOXHAUL_BINARY
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def restyle(v, key=None):
    if isinstance(v, dict):
        return {k: restyle(x, k) for k, x in v.items()}
    if isinstance(v, list):
        numbers = all(isinstance(x, (int, float)) and not isinstance(x, bool) for x in v)
        if numbers and key and key.lower().endswith("color"):
            return [round(1 - x, 3) if i < 3 else x for i, x in enumerate(v)]
        if numbers and key == "rect" and len(v) == 4:
            return [v[0] + 3, v[1] - 2, v[2] + 6, v[3] + 4]
        return [restyle(x) for x in v]
    return v


def main(binary):
    with tempfile.TemporaryDirectory() as tmp:
        assets = os.path.join(tmp, "assets")
        shutil.copytree(ASSETS, assets)
        for f in glob.glob(os.path.join(assets, "scenes", "*.json")) + glob.glob(os.path.join(assets, "prefabs", "*.json")):
            with open(f, encoding="utf-8") as fh:
                doc = json.load(fh)
            with open(f, "w", encoding="utf-8") as fh:
                json.dump(restyle(doc), fh)
        env = dict(os.environ, BOXHAUL_ASSETS=assets)
        failed = []
        for script in sorted(glob.glob(os.path.join(HERE, "*.script"))):
            run = subprocess.run([os.path.join(HERE, "run_e2e.sh"), binary, script], env=env, capture_output=True, text=True)
            if run.returncode != 0:
                failed.append(os.path.basename(script))
                print(run.stderr.splitlines()[0] if run.stderr else "", file=sys.stderr)
    for name in failed:
        print("%s depends on the look (a colour or a layout rectangle)" % name, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
