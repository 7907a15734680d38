#!/usr/bin/env python3
"""Writes an autopilot script that drives timed level 1 from its start to its finish, with no
`place` (which would spoil the run's recording): it steers at the next point of the level's
route every quarter of a second, running the game again up to each new command to read the
truck's pose. The result is a plain script; run this again when the level's road moves.

usage: steer_along_route.py PROGRAM > levels_1_finish.script
"""
import json
import math
import os
import subprocess
import sys
import tempfile

# The level's route (assets/scenes/levels_1.json, l1/content/route) in the world's x and z.
ROUTE = [(1000 + x, z) for x, z in [
    (0, 0), (0, 35), (0, 70), (1.617, 83.837), (6.382, 96.928), (14.037, 108.567), (30.107, 127.718),
    (46.177, 146.869), (53.832, 158.509), (58.597, 171.6), (60.214, 185.437), (60.214, 220.437),
    (60.214, 255.437), (60.214, 300)]]
START = """# game: levels
# Timed level 1 driven from its start to its finish by steering alone (written by
# steer_along_route.py): a whole run that the level records as its best.
press op:menuScript.LoadScene 1
frames 2
wait 1.1
press op:AI.allButtons 1
frames 1
press name:instGo
frames 1
"""
STEP = 0.25


def pose(program, script):
    with tempfile.TemporaryDirectory() as data, tempfile.NamedTemporaryFile("w", suffix=".script") as f:
        f.write(script + "print tag:car\nprint name:levelCompletePanel\n")
        f.flush()
        out = subprocess.run([program, "--headless", "--game", "levels", "--data-dir", data, "--script", f.name],
                             capture_output=True, text=True, check=True).stdout
    objects = [json.loads(line[8:]) for line in out.splitlines() if line.startswith("@object ")]
    return objects[0], objects[-1]["active"]


# "wait 0.25" written twice in a row as one "wait 0.5": the same steps, a shorter script.
def merge_waits(script):
    out, waited = [], 0
    for line in script.splitlines():
        if line.startswith("wait ") and line != "wait 1.1":
            waited += 1
            continue
        if waited:
            out.append(f"wait {waited * STEP:g}")
            waited = 0
        out.append(line)
    if waited:
        out.append(f"wait {waited * STEP:g}")
    return "\n".join(out) + "\n"


def main():
    program = sys.argv[1]
    script, last, waypoint = START, None, 1
    for _ in range(400):
        truck, finished = pose(program, script)
        if finished:
            sys.stdout.write(merge_waits(script))
            return 0
        x, _, z = truck["position"]
        qx, qy, qz, qw = truck["rotation"]
        fx, fz = 2 * (qx * qz + qw * qy), 1 - 2 * (qx * qx + qy * qy)
        while waypoint < len(ROUTE) - 1 and math.hypot(ROUTE[waypoint][0] - x, ROUTE[waypoint][1] - z) < 12:
            waypoint += 1
        dx, dz = ROUTE[waypoint][0] - x, ROUTE[waypoint][1] - z
        off = math.atan2(fx * dz - fz * dx, fx * dx + fz * dz)
        velocity = truck["components"]["RigidBody"]["velocity"]
        # Held at about 14 m/s, slow enough for the bends.
        command = (f"{max(-1.0, min(1.0, -2.5 * off)):.2f}".replace("-0.00", "0.00"),
                   1 if math.hypot(velocity[0], velocity[2]) < 14 else 0)
        for axis, value, was in zip(("Horizontal", "Vertical"), command, last or (None, None)):
            if value != was:
                script += f"axis {axis} {value}\n"
        last = command
        script += f"wait {STEP}\n"
    sys.exit("the truck did not reach the finish")


if __name__ == "__main__":
    sys.exit(main())
