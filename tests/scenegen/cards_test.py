#!/usr/bin/env python3
# The panels' cards of every scene and prefab: opaque, so that a card hides the card or the
# words under it (colours are blended in linear light, where a few per cent of a white text
# show plainly), and one colour in every mode, so that mission, level and tour panels look alike.
import glob
import json
import os
import unittest

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def cards():
    """(file, object id, colour) of every card: a rounded image behind a panel's content."""
    found = []

    def walk(o, path):
        c = o.get("components", {})
        image = c.get("Image")
        name = o.get("name", "") or ""
        if image and image.get("shape") == "round" and (name == "Card" or name == "MainPanel" or
                                                       str(o.get("id", "")).endswith("PanelCard")):
            found.append((path, o.get("id"), image.get("color", [1, 1, 1, 1])))
        for child in o.get("children", []):
            walk(child, path)

    for path in sorted(glob.glob(os.path.join(ASSETS, "scenes", "*.json")) +
                       glob.glob(os.path.join(ASSETS, "prefabs", "*.json"))):
        with open(path) as f:
            for o in json.load(f).get("objects", []):
                walk(o, os.path.relpath(path, ASSETS))
    return found


class CardsTest(unittest.TestCase):
    def test_the_panels_of_every_mode_are_found(self):
        files = {f for f, _, _ in cards()}
        for expected in ("prefabs/main_menu_options.json", "prefabs/sound_screen_options.json",
                         "prefabs/levels_hud1.json", "prefabs/tour_rig_canvas.json",
                         "scenes/missions_town.json", "scenes/missions_garage.json"):
            self.assertIn(expected, files)

    def test_every_card_is_opaque(self):
        for path, ident, colour in cards():
            with self.subTest(file=path, card=ident):
                self.assertEqual(colour[3], 1, "a card that lets through what lies under it")

    def test_every_card_has_the_one_colour(self):
        colours = {tuple(colour) for _, _, colour in cards()}
        self.assertEqual(len(colours), 1, "cards of different looks: %s" % sorted(colours))


if __name__ == "__main__":
    unittest.main()
