from ui import *

TOWN = [("Corner Shop", "30 s"), ("Bakery Run", "35 s"), ("Market Street", "40 s"),
        ("Harbour Crates", "60 s"), ("Across Town", "80 s")]
FOREST = [("Cabin Supplies", "150 s  -  SUV"), ("Ranger Post", "150 s  -  SUV"), ("Sawmill", "2 parts"),
          ("Lake Camp", "2 parts"), ("Mountain Hut", "2 parts  -  SUV")]


def slide(frm, to, dur=0.35):
    return {"loop": False, "keys": [{"t": 0, "position": [frm, 0, 0]}, {"t": dur * 0.7, "position": [to + (to - frm) * -0.04, 0, 0]},
                                     {"t": dur, "position": [to, 0, 0]}]}


def vehicle_mark(id):
    """A red band under a mission card: the vehicle it needs, its price and the money still missing."""
    # On a touch screen the band is taller: a long vehicle name takes three lines there and the
    # money still missing two.
    return panel(id + "Mark", touch(at(0, 172, 220, 100), at(0, 177, 220, 130)), [0.78, 0.16, 0.14, 0.95], "round",
                 active=False, raycast=False, name="VehicleMark", children=[
                     label(id + "Need", "", touch(at(0, -19, 210, 58), at(0, -20, 210, 70)), 22, WHITE, True, name="Need"),
                     label(id + "Gap", "", touch(at(0, 31, 210, 32), at(0, 40, 210, 48)), 18, WHITE, name="Gap")])


def mission_list(id, name, title, op, missions, color, active, vehicle_marks=False):
    # The title and hint hang from the top edge under the menu's own title, the cards a quarter
    # down (where a 1280 x 720 screen has them all): a screen shorter in interface units (a
    # phone, whose interface is drawn bigger than the fit) keeps them apart and on the screen.
    # On a touch screen, shorter in interface units, the titles close up and each card's title and
    # line below it get two lines (a smaller number above them), with the vehicle band still on
    # the screen under the card.
    kids = [label(id + "Title", title, touch(at(0, 170, 900, 70, ay=0), at(0, 118, 900, 50, ay=0)), 50, WHITE, True),
            label(id + "Hint", "Finish a mission to unlock the next one.",
                  touch(at(0, 225, 900, 40, ay=0), at(0, 162, 900, 34, ay=0)), 26, DIM)]
    for i, (mname, info) in enumerate(missions):
        n = i + 1
        x = -460 + 230 * i
        b = button(f"{id}{n}", None, touch(at(x, 220, 200, 240, ay=0.25), at(x, 310, 200, 220, ay=0)),
                   [click("missions", "MissionsScript", op, "self")],
                   color=color, name=f"Mission{n}", interactable=False, children=[
                       label(f"{id}{n}Num", str(n), touch(at(0, -40, 180, 110), at(0, -52, 180, 80)), 96, WHITE, True,
                             name="Number"),
                       label(f"{id}{n}Name", mname, touch(at(0, 45, 190, 40), at(0, 12, 190, 48)), 24, WHITE, True,
                             name="Title"),
                       label(f"{id}{n}Info", info, touch(at(0, 86, 190, 40), at(0, 64, 190, 48)), 20, DIM, name="Info"),
                       # A delivered mission's tick and best money (MissionBestMarks fills them).
                       obj(f"{id}{n}Tick", "Tick", {**touch(at(-72, -100, 30, 30), at(-72, -96, 30, 30)),
                                                    **image([0.55, 0.95, 0.55, 1], "icon:tick", False)}, active=False),
                       label(f"{id}{n}Best", "", touch(at(18, -100, 140, 26), at(18, -96, 140, 24)), 22, WHITE, True,
                             name="Best"),
                   ])
        if vehicle_marks:
            b["children"].append(vehicle_mark(f"{id}{n}"))
            b["components"]["MissionVehicleMark"] = {"Mission": n, "Mark": f"#{id}{n}Mark", "Need": f"#{id}{n}Need",
                                                     "Gap": f"#{id}{n}Gap"}
        kids.append(b)
        # A delivered mission's best run, played again (MissionBestMarks shows it with the tick),
        # under its card, where the forest's vehicle band shows only for a mission not driven yet.
        kids.append(button(f"{id}{n}Watch", "WATCH", touch(at(x, 375, 170, 50, ay=0.25), at(x, 456, 170, 58, ay=0)),
                           [click(id, "MissionBestMarks", "Watch", n)], color=[0.30, 0.34, 0.42, 1], size=24,
                           active=False))
    marks = {"MissionBestMarks": {"Town": id == "town", "Ticks": [f"#{id}{n + 1}Tick" for n in range(len(missions))],
                                  "Times": [f"#{id}{n + 1}Best" for n in range(len(missions))],
                                  "Watches": [f"#{id}{n + 1}Watch" for n in range(len(missions))]}}
    return obj(id, name, {**FULL, **marks}, kids, active=active)


def card(id, title, sub, op, color, x, icon):
    return button(id, None, at(x, 40, 460, 380), [click("ui", "UiFunctions", op)], color=color, children=[
        obj(id + "Icon", "Icon", {**at(0, -80, 150, 150), **image([1, 1, 1, 0.9], "icon:" + icon, False)}),
        label(id + "Title", title, at(0, 40, 420, 70), 58, WHITE, True, name="Title"),
        label(id + "Sub", sub, at(0, 100, 420, 40), 24, [0.92, 0.95, 1, 1], name="Subtitle"),
        label(id + "Go", "PLAY", at(0, 150, 160, 40), 26, GOLD, True, name="Play"),
    ])


scene = {"objects": [
    obj("sky", "Sky", {"Sky": {"topColor": [0.20, 0.38, 0.70, 1], "horizonColor": [0.85, 0.70, 0.55, 1]}}),
    obj("sun", "Sun", {"Light": {"intensity": 1.0}}, rot=[50, -30, 0]),
    obj("camera", "Camera", {"Camera": {"fieldOfView": 50}}, pos=[0, 3.2, -9], rot=[12, 0, 0]),
    obj("ground", "Ground", model("grounds/meadow.glb", node="meadow_deep", size=[80, 1, 80], shadows=False)),
    obj("road", "Road", model("grounds/road.glb", node="asphalt", size=[7, 1, 80], shadows=False), pos=[0, 0.01, 0]),
    {"id": "truck", "prefab": "prefabs/vehicle_lolvo_look.json", "position": [2.6, 0, 0], "rotation": [0, -35, 0]},
    obj("ui", "MenuUi", {"UiFunctions": {
        "LevelsLoaded": "LevelsLoaded", "LevelsRemove": "LevelsRemove",
        "LevelsModeLoaded": "LevelsModeLoaded", "LevelsModeRemove": "LevelsModeRemove",
        "Levels": "#levels", "LevelsMode": "#modes", "TownLevels": "#town", "ForestLevels": "#forest",
        "LoadImage": "#loading", "LevelsModeBtn": "#back", "MainMenuBtn": "#mainMenu"}}),
    obj("missions", "Missions", {"MissionsScript": {
        "TownMissionButton": [f"#town{n}" for n in range(1, 6)],
        "ForestMissionButton": [f"#forest{n}" for n in range(1, 6)],
        "LoadImage": "#loading"}}),
    obj("canvas", "Canvas", {"Canvas": {}}, [
        panel("shade", FULL, [0.05, 0.08, 0.14, 0.72], "rect", raycast=False, name="Shade"),
        label("title", "MISSIONS", touch(at(0, 70, 800, 90, 0.5, 0), at(0, 52, 800, 70, 0.5, 0)), 70, ORANGE, True,
              name="Title"),
        obj("modes", "LevelsMode", {**FULL, "Animation": {"clips": {
            "LevelsModeLoaded": slide(-1400, 0), "LevelsModeRemove": slide(0, -1400)}}}, [
            card("townCard", "TOWN", "Five deliveries through the streets", "TownMissionSelection", [0.16, 0.42, 0.80, 1], -260, "truck"),
            card("forestCard", "FOREST", "Five runs on rough forest tracks", "ForestMissionSelection", [0.16, 0.52, 0.28, 1], 260, "flag"),
        ]),
        obj("levels", "Levels", {**FULL, "Animation": {"clips": {
            "LevelsLoaded": slide(1400, 0), "LevelsRemove": slide(0, 1400)}}}, [
            mission_list("town", "TownLevels", "TOWN MISSIONS", "TownMission", TOWN, [0.16, 0.42, 0.80, 1], True),
            mission_list("forest", "ForestLevels", "FOREST MISSIONS", "ForrestMission", FOREST, [0.16, 0.52, 0.28, 1], False, vehicle_marks=True),
        ], pos=[1400, 0, 0]),
        shortcut(button("back", "BACK", at(110, 60, 170, 70, 0, 0), [click("ui", "UiFunctions", "BackToLevelMode")], NAVY2,
                        30, name="LevelsModeBtn", active=False), "back"),
        shortcut(button("mainMenu", "MENU", at(110, 60, 170, 70, 0, 0), [click("ui", "UiFunctions", "MainMenu")], NAVY2, 30,
                        name="MainMenuBtn"), "back"),
        loading(),
    ]),
]}

write("scenes/missions_menu.json", tidy(scene))
