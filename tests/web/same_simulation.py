#!/usr/bin/env python3
"""Runs autopilot scripts with two builds of the game and compares every body's pose to the bit.

usage: same_simulation.py PROGRAM_A PROGRAM_B SCRIPT...

Each script runs once per program in a fresh data folder (its "# game:" header names the game);
the "@exact" lines it prints (hex floats) must be the same in both runs. A difference prints each
body that moved apart with the distance and the largest rotation component apart, then
"poses differ" and exit 1; a run that fails or prints no pose exits 2.
"""
import json
import math
import os
import subprocess
import sys
import tempfile


def run(program, script):
    game = "missions"
    with open(script) as f:
        for line in f:
            if line.startswith("# game: "):
                game = line[len("# game: "):].strip()
                break
    with tempfile.TemporaryDirectory() as data:
        done = subprocess.run([program, "--headless", "--game", game, "--data-dir", data, "--script", script],
                              capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        sys.exit(f"{os.path.basename(script)}: {program} exited with {done.returncode}")
    poses = [json.loads(l[len("@exact "):]) for l in done.stdout.splitlines() if l.startswith("@exact ")]
    if not poses:
        sys.exit(f"{os.path.basename(script)}: {program} printed no pose")
    return poses


def floats(pose, key):
    return [float.fromhex(v) for v in pose[key]]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    a, b, scripts = sys.argv[1], sys.argv[2], sys.argv[3:]
    differ = False
    for script in scripts:
        name = os.path.basename(script)
        pa, pb = run(a, script), run(b, script)
        if [p["path"] for p in pa] != [p["path"] for p in pb]:
            print(f"{name}: the runs printed different bodies")
            differ = True
            continue
        apart = 0
        for x, y in zip(pa, pb):
            if x == y:
                continue
            apart += 1
            gap = math.dist(floats(x, "position"), floats(y, "position"))
            turn = max(abs(p - q) for p, q in zip(floats(x, "rotation"), floats(y, "rotation")))
            print(f"{name}: {x['path']} apart by {gap:.3g} m, rotation by {turn:.3g}")
        same = len(pa) - apart
        print(f"{name}: {same} of {len(pa)} bodies the same to the bit")
        differ = differ or apart > 0
    if differ:
        print("poses differ")
        return 1
    print("poses the same to the bit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
