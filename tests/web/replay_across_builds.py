#!/usr/bin/env python3
"""A run finished in one build is the same run file in the other, and plays to its finish there.

usage: replay_across_builds.py DESKTOP_PROGRAM BROWSER_PROGRAM SCRIPT...

Each script (its "# game:" header names the game) drives a level to its finish, which the game
keeps as the level's best run under runs/ in the data folder. Both programs run it in fresh data
folders; each must keep the same run files, the same to the byte. Then the browser build plays
the desktop's file headless (--replay) and the desktop the browser's, and each must verify the
run with its simulated finish exactly the time the file stores. Exit 1 when anything differs or fails.
"""
import json
import os
import subprocess
import sys
import tempfile


def game_of(script):
    with open(script) as f:
        for line in f:
            if line.startswith("# game: "):
                return line[len("# game: "):].strip()
    return "missions"


def record(program, script, data):
    done = subprocess.run([program, "--headless", "--game", game_of(script), "--data-dir", data, "--script", script],
                          capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        sys.exit(f"{os.path.basename(script)}: {program} exited with {done.returncode}")
    runs = os.path.join(data, "runs")
    names = sorted(os.listdir(runs)) if os.path.isdir(runs) else []
    return {name: open(os.path.join(runs, name), "rb").read() for name in names if name.endswith(".bhrun")}


# The viewer's verdict on a run file, played headless in a fresh data folder: the "@replay" line.
def play(program, path):
    with tempfile.TemporaryDirectory() as data:
        done = subprocess.run([program, "--headless", "--data-dir", data, "--replay", path],
                              capture_output=True, text=True, timeout=300)
    verdicts = [json.loads(line[len("@replay "):]) for line in done.stdout.splitlines() if line.startswith("@replay ")]
    verdict = verdicts[-1] if verdicts else {"state": "none", "stored": None, "finish": None}
    return done.returncode, verdict, done.stderr.strip()


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    desktop, browser, scripts = sys.argv[1], sys.argv[2], sys.argv[3:]
    failed = False
    for script in scripts:
        name = os.path.basename(script)
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            on_desktop, in_browser = record(desktop, script, a), record(browser, script, b)
            for run in sorted(on_desktop.keys() & in_browser.keys()):
                for maker, player, folder in (("desktop", browser, a), ("browser", desktop, b)):
                    code, verdict, err = play(player, os.path.join(folder, "runs", run))
                    where = f"{name}: {run} made in the {maker} build, played in the other"
                    # The viewer lets a finish a little apart pass (a window's frames fall on
                    # steps their own way); headless, one step a frame, the same run lands on
                    # the stored finish exactly, which is what one simulation in both builds means.
                    if code == 0 and verdict["state"] == "verified" and verdict["finish"] == verdict["stored"]:
                        print(f"{where}: verified, finish {verdict['finish']} s as stored {verdict['stored']} s")
                    else:
                        print(f"{where}: exit {code}, {verdict['state']} (stored {verdict['stored']}, finish {verdict['finish']}) {err}")
                        failed = True
        if not on_desktop or not in_browser:
            print(f"{name}: no run kept (desktop: {sorted(on_desktop)}, browser: {sorted(in_browser)})")
            failed = True
            continue
        if on_desktop.keys() != in_browser.keys():
            print(f"{name}: the builds kept different runs: {sorted(on_desktop)} and {sorted(in_browser)}")
            failed = True
            continue
        for run, bytes_a in on_desktop.items():
            bytes_b = in_browser[run]
            if bytes_a == bytes_b:
                print(f"{name}: {run} the same to the byte ({len(bytes_a)} bytes)")
                continue
            first = next((i for i, (x, y) in enumerate(zip(bytes_a, bytes_b)) if x != y), min(len(bytes_a), len(bytes_b)))
            print(f"{name}: {run} differs from byte {first} ({len(bytes_a)} and {len(bytes_b)} bytes)")
            failed = True
    print("run files differ" if failed else "run files the same in both builds")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
