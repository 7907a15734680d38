#!/usr/bin/env python3
# The scene generators' instancing: a scene whose repeated objects became prefab instances loads,
# through the engine's loader (scene_dump), exactly as the scene with every object written out.
#   instancing_test.py SCENE_DUMP
import copy
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "scenegen"))
import scenefile  # noqa: E402
from instancing import instance, named  # noqa: E402

TOOL = None


def mesh(color, size):
    return {"MeshRenderer": {"primitive": "cone", "color": color, "size": size}}


def tree(i, x, height, green, extra=None):
    """A tree as a generator writes it out: the trunk is named by its id, the rest have names."""
    crown = {"id": "t%dLow" % i, "name": "Crown", "position": [0, height * 0.5, 0],
             "components": mesh(green, [2, height, 2]),
             "children": [{"id": "t%dStar" % i, "name": "Star", "active": False,
                           "components": {"AudioCue": {"sound": "coin"}, "Animation": {"clip": "spin", "clips": {
                               "spin": {"loop": True, "keys": [{"t": 0, "scale": [1, 1, 1]}, {"t": height, "scale": [2, 2, 2]}]}}}}}]}
    if extra:
        crown["components"].update(extra)
    return {"id": "t%d" % i, "name": "Tree", "position": [x, 0, 3], "rotation": [0, 10 * i, 0],
            "components": {"CapsuleCollider": {"radius": 0.4, "height": height}},
            "children": [{"id": "t%dTrunk" % i, "position": [0, 1, 0], "components": mesh([0.4, 0.3, 0.2, 1], [0.5, 2, 0.5])},
                         crown]}


def written_out():
    green, dark = [0.2, 0.5, 0.2, 1], [0.1, 0.3, 0.1, 1]
    return {"objects": [
        {"id": "forest", "name": "Forest", "children": [
            tree(0, 0, 4, green), tree(1, 5, 6, dark), tree(2, 9, 4, green, {"BoxCollider": {"size": [1, 1, 1]}})]},
        # Reaches into the trees from outside: the instances' inner objects keep being found.
        {"id": "ranger", "name": "Ranger", "components": {"ObjectSwitch": {"targets": ["#t1Star", "#t2", "#t0Low"]}}},
    ]}


def dump(doc, extra=None):
    """Loads `doc` (and prefab files) as the only scene of a game and returns scene_dump's lines."""
    with tempfile.TemporaryDirectory() as root:
        files = {"scenes/s.json": doc, **(extra or {})}
        for rel, d in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(scenefile.dumps(d) + "\n")
        os.makedirs(os.path.join(root, "games"))
        with open(os.path.join(root, "games", "g.json"), "w") as f:
            json.dump({"name": "g", "scenes": ["scenes/s.json"]}, f)
        run = subprocess.run([TOOL, root], capture_output=True, text=True)
        if run.returncode != 0:
            raise AssertionError("scene_dump failed: " + run.stderr)
        return run.stdout.splitlines()[1:]


class Instancing(unittest.TestCase):
    def test_instances_load_as_the_objects_written_out(self):
        before = written_out()
        after = copy.deepcopy(before)
        prefab = instance([after], "prefabs/tree.json", named("Tree"))
        self.assertIsNotNone(prefab)
        self.assertEqual([o.get("prefab") for o in after["objects"][0]["children"]], ["prefabs/tree.json"] * 3)
        self.assertEqual(after["objects"][1]["components"]["ObjectSwitch"]["targets"], ["#t1.Star", "#t2", "#t0.Low"])
        old = dump(before)
        new = dump(after, {"prefabs/tree.json": prefab})
        # The trunk was named by its id, so it now takes the loader's name for an inner object.
        self.assertEqual(new, [re.sub(r"\bt(\d)Trunk\b", r"t\1.Trunk", line) for line in old])
        self.assertEqual(len(new), 14)

    def test_the_prefab_holds_what_most_instances_have(self):
        doc = written_out()
        prefab = instance([doc], "prefabs/tree.json", named("Tree"))
        low = next(o for o in prefab["objects"] if o["id"] == "Low")
        self.assertEqual(low["components"]["MeshRenderer"]["color"], [0.2, 0.5, 0.2, 1])
        self.assertNotIn("BoxCollider", low["components"])  # only one tree has it: its override adds it
        first = doc["objects"][0]["children"][0]
        self.assertNotIn("Low", first.get("overrides", {}))

    def test_faults_are_named(self):
        cases = [
            ("different shapes", lambda d: d["objects"][0]["children"][1]["children"].pop()),
            ("a reference inside would change target",
             lambda d: d["objects"][0]["children"][0]["components"].update({"ObjectSwitch": {"targets": ["#Low"]}})),
        ]
        for what, change in cases:
            with self.subTest(what):
                doc = written_out()
                change(doc)
                if what == "a reference inside would change target":
                    doc["objects"].append({"id": "Low", "name": "Elsewhere"})
                with self.assertRaises(ValueError) as e:
                    instance([doc], "prefabs/tree.json", named("Tree"))
                self.assertIn("prefabs/tree.json", str(e.exception))

    def test_one_match_stays_written_out(self):
        doc = {"objects": [tree(0, 0, 4, [0.2, 0.5, 0.2, 1])]}
        self.assertIsNone(instance([doc], "prefabs/tree.json", named("Tree")))
        self.assertNotIn("prefab", doc["objects"][0])


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
