# Parts shared by the town and forest scenes: HUD, panels, cut-scene set, vehicles, goals, coins.
from ui import *
from vehicles import SPECS
from instancing import named

SKIN = [0.96, 0.80, 0.66, 1]
SANTA_RED = [0.82, 0.08, 0.10, 1]
SNOW = [0.97, 0.97, 1.0, 1]


def hud(controls_hint=True):
    return obj("hud", "HudCanvas", {"Canvas": {"sortOrder": 3}}, [
        panel("timeBox", at(0, 52, 230, 84, 0.5, 0), [0.05, 0.08, 0.14, 0.8], "round", raycast=False, name="TimeBox", children=[
            obj("timeIcon", "Clock", {**at(40, 0, 48, 48, 0, 0.5), **image(WHITE, "icon:clock", False)}),
            obj("timeText", "TimeText", {**rt([0, 0, 1, 1], [28, 0, -56, 0]), **text("--", 56, WHITE, True),
                                        "Animation": {"clip": "TimeChanging", "clips": {"TimeChanging": {"loop": False, "keys": [
                                            {"t": 0, "color": [1, 0.2, 0.15, 1], "scale": [1.25, 1.25, 1]},
                                            {"t": 0.8, "color": [1, 1, 1, 1], "scale": [1, 1, 1]}]}}}}),
        ]),
        # The time against the mission's best at each of its gates, for a few seconds.
        obj("split", "Split", {**at(0, 134, 200, 54, 0.5, 0), **image([0.05, 0.08, 0.14, 0.8], "round", False),
                               **text("", 36, WHITE, True)}, active=False),
        panel("coinBox", at(120, 52, 200, 76, 0, 0), [0.05, 0.08, 0.14, 0.8], "round", raycast=False, name="CoinBox", children=[
            obj("coinIcon", "Coin", {**at(38, 0, 46, 46, 0, 0.5), **image(GOLD, "icon:coin", False)}),
            label("coinText", "0", rt([0, 0, 1, 1], [30, 0, -60, 0]), 44, GOLD, True, name="CoinText"),
        ]),
        # Wider on a touch screen: its longest translations are one word too long for the desktop's
        # badge at the least text size.
        panel("cargoBadge", touch(at(120, 130, 200, 56, 0, 0), at(150, 130, 260, 56, 0, 0)), [0.20, 0.55, 0.30, 0.85],
              "round", raycast=False,
              name="CargoWatch", children=[
                  obj("cargoBadgeIcon", "Icon", {**at(30, 0, 34, 34, 0, 0.5), **image(WHITE, "icon:truck", False)}),
                  label("cargoBadgeText", "CARGO WATCH", rt([0, 0, 1, 1], [22, 0, -50, 0]), 20, WHITE, True, name="Text")]),
        # Leaving from the HUD asks first; the pause button (P, Escape, a controller's Start) stops the clock.
        hud_control(button("hudMenu", "MENU", at(-100, 52, 150, 66, 1, 0), [click("pause", "PauseMenu", "AskLeave")],
                           NAVY2, 28, name="HudMenu")),
        hud_control(shortcut(icon_button("hudPause", "pause", at(-215, 52, 66, 66, 1, 0),
                                         [click("pause", "PauseMenu", "Pause")], name="HudPause"), "pause back")),
        obj("carControls", "CarControls", FULL, [
            obj("gas", "Accelerator", {**at(-110, -120, 150, 200, 1, 1), **image([0.2, 0.7, 0.35, 0.85], "round"),
                                        "HoldButton": {}},
                [obj("gasIcon", "Icon", {**rt([0, 0, 1, 1], [0, -10, -50, -70]), **image(WHITE, "icon:pedal", False)}),
                 label("gasLabel", "GAS", at(0, 70, 140, 40), 28, WHITE, True, name="Label")]),
            obj("brake", "Brake", {**at(-280, -100, 140, 160, 1, 1), **image([0.85, 0.25, 0.2, 0.85], "round"),
                                    "HoldButton": {}},
                [obj("brakeIcon", "Icon", {**rt([0, 0, 1, 1], [0, -10, -50, -60]), **image(WHITE, "icon:pedal", False)}),
                 label("brakeLabel", "BRAKE", at(0, 52, 140, 36), 24, WHITE, True, name="Label")]),
            obj("left", "SteerLeft", {**at(110, -110, 160, 160, 0, 1), **image([0.1, 0.14, 0.22, 0.75], "circle"),
                                       "HoldButton": {}},
                [obj("leftIcon", "Icon", {**rt([0, 0, 1, 1], [0, 0, -70, -70]), **image(WHITE, "icon:arrow-left", False)})]),
            obj("right", "SteerRight", {**at(300, -110, 160, 160, 0, 1), **image([0.1, 0.14, 0.22, 0.75], "circle"),
                                         "HoldButton": {}},
                [obj("rightIcon", "Icon", {**rt([0, 0, 1, 1], [0, 0, -70, -70]), **image(WHITE, "icon:arrow-right", False)})]),
        ]),
    ])


def controls_hint(text_obj, role):
    """Gives a text the hint of the controls that work here; role "Drive" or "Steer"."""
    text_obj["components"]["ControlsHint"] = {role: "#" + text_obj["id"]}
    return text_obj


def card_panel(id, name, title, band, body, buttons, active=False, extra=None, shade=True, layout=None, height=420):
    kids = [panel(id + "Band", rt([0, 0, 1, 0], [0, 45, 0, 90]), band, "round", raycast=False, name="Band",
                  children=[label(id + "Title", title, FULL, 40, WHITE, True, name="Title")])]
    if body:
        kids.append(label(id + "Body", body, at(0, -30, 640, 120), 28, WHITE, name="Body"))
    kids += buttons
    card = panel(id + "Card", layout or at(0, 0, 720, height), PANEL, "round", name="Card", children=kids)
    return panel(id, FULL, SHADE if shade else [0, 0, 0, 0], "rect", active=active, name=name, children=[card], extra=extra)


def panels(town, info_title, info_body):
    result = panels_without_sound(town, info_title, info_body)
    for p in result["children"]:
        cue = {"complete": "finish", "gameOver": "gameover"}.get(p["id"])
        if cue:
            p.setdefault("children", []).append(sound_cue(p["id"] + "Sound", cue))
    return result


def panels_without_sound(town, info_title, info_body):
    restart = "TownRestart" if town else "Restart"
    return obj("panels", "PanelsCanvas", {"Canvas": {"sortOrder": 6}}, [
        card_panel("info", "InfoPanel", info_title, BLUE, info_body, [
            controls_hint(label("infoHint", "", at(0, 52, 660, 56), 22, DIM, name="Hint"), "Drive"),
            button("start", "START", at(0, 140, 260, 84), [click("clock", "GameManager", "GameBegins"),
                                                          click("info", "ObjectSwitch", "hide")], GREEN, 40, name="Start")],
            extra={"ObjectSwitch": {"targets": ["#info"]}}),
        card_panel("complete", "MissionComplete", "MISSION COMPLETE", GREEN,
                   "The cargo arrived in one piece. Coins and the seconds you saved were added to your money.", [
            label("earned", "", at(0, 52, 640, 40), 30, GOLD, True, name="EarnedLine"),
            # How the run stands against the mission's best (Mission2Play writes it).
            label("bestNote", "", at(0, 80, 640, 22), 20, GREEN, True, name="BestNote"),
            button("next", "NEXT", at(220, 130, 200, 80), [click("run", "Mission2Play", "NextMission2Play")], GREEN, 34,
                   name="Next"),
            button("completeRestart", "RESTART", at(0, 130, 200, 80), [click("run", "Mission2Play", "RestartMission", "self")],
                   ORANGE, 30, name=restart),
            shortcut(button("completeMenu", "MENU", at(-220, 130, 200, 80), [click("run", "Mission2Play", "MainMenu")], NAVY2,
                            30, name="CompleteMenu"), "back"),
            # The mission again at once, against the best as a ghost (shown while there is a best).
            dict(button("completeRaceGhost", "RACE GHOST", at(-110, 210, 240, 60),
                        [click("run", "Mission2Play", "RaceGhost", "self")], NAVY2, 24, name="RaceGhost"), active=False),
            # The run just delivered, played again from its steps in the replay viewer.
            dict(button("completeWatch", "WATCH REPLAY", at(110, 210, 240, 60),
                        [click("run", "Mission2Play", "WatchReplay")], NAVY2, 24, name="WatchReplay"), active=False)],
                   layout=at(0, -10, 720, 480)),
        card_panel("gameOver", "GameOverPanel", "MISSION FAILED", RED, None, [
            label("lost", "", at(0, -55, 640, 50), 34, WHITE, True, name="LostLine"),
            label("paid", "", at(0, 10, 640, 40), 26, GOLD, name="PaidLine"),
            button("overRestart", "RESTART", at(120, 130, 220, 80), [click("run", "Mission2Play", "RestartMission", "self")],
                   ORANGE, 30, name=restart),
            shortcut(button("overMenu", "MENU", at(-120, 130, 220, 80), [click("run", "Mission2Play", "MainMenu")], NAVY2,
                            30, name="GameOverMenu"), "back")]),
        panel("rateUs", at(0, -75, 760, 110, 0.5, 1), [0.16, 0.20, 0.30, 0.98], "round", active=False, name="RateUsPanel",
              extra={"ObjectSwitch": {"targets": ["#rateUs"]}}, children=[
            label("rateTitle", "Enjoying the ride? Rate us!", at(-150, -18, 440, 44), 30, WHITE, True, name="Title"),
            obj("stars", "Stars", at(-150, 24, 300, 36), [
                obj(f"star{i}", "Star", {**at(-120 + 60 * i, 0, 40, 40), **image(GOLD, "icon:star", False)}) for i in range(5)]),
            button("rate", "RATE", at(170, 0, 150, 70), [click("rateUs", "ObjectSwitch", "hide")], GOLD, 30, name="Rate",
                   caption_color=[0.2, 0.14, 0.02, 1]),
            shortcut(button("rateLater", "LATER", at(315, 0, 120, 60), [click("rateUs", "ObjectSwitch", "hide")], NAVY2, 24,
                            name="Later"), "back"),
        ]),
        pause_panels(restart),
        obj("runResult", "RunResult", {"RunResult": {"EarnedLine": "#earned", "LostLine": "#lost", "PaidLine": "#paid",
                                                     "CargoBadge": "#cargoBadge", "CargoBadgeText": "#cargoBadgeText"}}),
        loading(),
    ])


def pause_panels(restart):
    """The pause panel and the leave question, with the PauseMenu that shows them."""
    resume = [click("pause", "PauseMenu", "Resume")]
    return obj("pause", "Pause", {"PauseMenu": {"PausePanel": "#pausePanel", "ConfirmPanel": "#leavePanel"}}, [
        card_panel("pausePanel", "PausePanel", "PAUSED", NAVY2, None, [
            shortcut(button("pauseResume", "RESUME", at(0, -45, 360, 84), resume, GREEN, 36, name="Resume"), "pause back"),
            button("pauseRestart", "RESTART", at(-95, 60, 170, 72), resume + [click("run", "Mission2Play", "RestartMission", "self")],
                   ORANGE, 28, name=restart),
            button("pauseMenu", "MAIN MENU", at(95, 60, 170, 72), [click("pause", "PauseMenu", "AskLeave")], NAVY2, 26,
                   name="PauseMainMenu"),
            # The volumes and vsync, on the same card the main menus' options open.
            button("pauseOptions", "OPTIONS", at(0, 150, 360, 64), [click("pauseSound.page", "ObjectSwitch", "show")],
                   NAVY2, 28, name="PauseOptions")], layout=at(0, 0, 480, 440)),
        card_panel("leavePanel", "LeavePanel", "LEAVE THIS MISSION?", RED,
                   "The run ends here; you can start it again from the missions menu.", [
            preferred(shortcut(button("leaveStay", "STAY", at(120, 110, 220, 80), [click("pause", "PauseMenu", "Stay")],
                                      GREEN, 32, name="Stay"), "back")),
            button("leaveGo", "LEAVE", at(-120, 110, 220, 80), resume + [click("run", "Mission2Play", "MainMenu")], NAVY2, 32,
                   name="Leave")], layout=at(0, 0, 720, 360)),
        {"id": "pauseSound", "prefab": "prefabs/sound_screen_options.json"},
    ])


def cut_scene_canvas():
    return obj("cutCanvas", "CutSceneCanvas", {"Canvas": {"sortOrder": 4}}, [
        obj("donePanel", "MissionDonePanel", {**at(0, -140, 900, 130), **text("WELL DONE!", 96, [1, 0.8, 0.2, 0], True),
                                              "Animation": {"clip": "Done", "clips": {"Done": {"loop": False, "keys": [
                                                  {"t": 0, "color": [1, 0.8, 0.2, 0], "position": [0, 40, 0]},
                                                  {"t": 0.35, "color": [1, 0.8, 0.2, 1], "position": [0, 0, 0]},
                                                  {"t": 2.0, "color": [1, 0.8, 0.2, 1], "position": [0, 0, 0]},
                                                  {"t": 2.6, "color": [1, 0.8, 0.2, 0], "position": [0, -20, 0]}]}}}}),
    ])


def figure(id, pos, kid, rot=0):
    """One of the five children (assets/models/figures.py: coat colours and hats as before)."""
    return obj(id, "Figure", model("figures/child%d.glb" % kid), pos=pos, rot=[0, rot, 0])


def celebration(base, town):
    """The set of the goal cut-scene: Santa with the sleigh, then the children by the tree."""
    bx, by, bz = base
    gifts = [[0.9, 0.2, 0.2, 1], [0.2, 0.6, 0.9, 1], [0.3, 0.8, 0.3, 1], [0.95, 0.8, 0.2, 1], [0.7, 0.3, 0.8, 1]]
    santa = obj("santa", "Santa", None, [
        obj("santaFig", "SantaFigure", model("figures/santa.glb"), pos=[bx, by, bz]),
        obj("sleigh", "sleigh", model("figures/sleigh.glb"), pos=[bx + 2.8, by, bz - 0.5]),
    ] + [obj(f"gift{i}", f"gift{i}", model("props/gift%d.glb" % i),
             pos=[bx - 2.0 + (i % 3) * 0.8, by + 0.35 + (i // 3) * 0.7, bz + 0.6]) for i in range(5)] + [
        obj("santaCam", "SantaCamera", {"Camera": {"fieldOfView": 45, "depth": 3}}, pos=[bx + 1, by + 4.5, bz + 8],
            rot=[15, 188, 0]),
    ], active=False)
    cx, cz = bx + 30, bz
    tree = [obj("xTree", "xTree", model("trees/xmas_tree.glb"), pos=[cx, by, cz - 3])]
    kids = [figure(f"kid{i}", [cx - 3 + i * 1.5, by, cz + (i % 2) * 0.6], i, 180 + (i - 2) * 10) for i in range(5)]
    # The cottage model on the old 7 x 6 plan, 4.8 m to its ridge; its door faces the children.
    house = [obj("house", "house", model("buildings/cottage.glb", node="cottage_0", size=[7 / 12, 0.8, 6 / 10.5]),
                 pos=[cx + 7, by + 2.4, cz - 6])]
    children_cam = obj("childrenCam", "ChildrenCamera", {"Camera": {"fieldOfView": 50, "depth": 3}},
                       pos=[cx, by + 2.2, cz + 9], rot=[6, 180, 0], active=False)
    stage = [obj("stage", "Snow", model("grounds/snow.glb", node="stage", size=[60, 1, 30], shadows=False),
                 pos=[bx + 15, by - 0.5, bz]),
             obj("stageLight", "StageLamp")]
    street = town_street(cx, by, cz) if town else []
    return [santa, children_cam, obj("celebration", "Celebration", None, stage + tree + kids + house + street)]


def town_street(cx, by, cz):
    """The town's own end view: a snowy street of houses and lamps behind the children, not open snow."""
    out = [obj("streetRoad", "Road", model("grounds/snow.glb", node="street", size=[60, 0.05, 5], shadows=False),
               pos=[cx, by + 0.02, cz - 9])]
    kinds = ["cottage", "townhouse", "shop", "cottage"]
    paints = [1, 2, 0, 2]  # each kind's painted variants (KIND_N), two cottages not alike
    for i, x in enumerate([-22, -13, 16, 25]):
        h = {"cottage": 6, "townhouse": 8, "shop": 10}[kinds[i]]
        look = model("buildings/%s.glb" % kinds[i], node="%s_%d" % (kinds[i], paints[i]), size=[7 / 12, 1, 6 / 10.5])
        out.append(obj(f"streetHouse{i}", "house", look,
                       pos=[cx + x, by + h / 2, cz - 15]))
    for i, x in enumerate([-8, 4, 12]):
        out.append(obj(f"streetLamp{i}", "lamp", model("street/lamp.glb", size=[0.65, 0.65, 0.65]),
                       pos=[cx + x, by, cz - 6.5]))
    return out


def vehicles(tag, parking):
    out = []
    px, py, pz = parking
    for i, s in enumerate(SPECS):
        v = {"id": f"v{i}", "name": s["name"].title(), "prefab": f"prefabs/vehicle_{s['key']}.json",
             "position": [px + i * 4.0, py, pz], "active": False}
        if tag != "Town Car Collider":
            v["overrides"] = {"chassis": {"tag": tag}}
        out.append(v)
    return out


def sound_cue(id, sound):
    # Plays when its panel is shown.
    return {"id": id, "name": "Sound", "components": {"AudioCue": {"sound": sound}}}


def coin(id, pos):
    return obj(id, "Coin", {"SphereCollider": {"isTrigger": True, "radius": 1.1}, "CoinsCollection": {},
                            "AudioCue": {"sound": "coin", "when": "hidden"}}, [
        obj(id + "Spin", "Visual", {**model("props/coin_large.glb"),
                                    "Animation": {"clip": "bob", "playOnStart": True, "clips": {"bob": {"loop": True, "keys": [
                                        {"t": 0, "position": [0, 0, 0]}, {"t": 0.8, "position": [0, 0.35, 0]},
                                        {"t": 1.6, "position": [0, 0, 0]}]}}}}, rot=[90, 0, 0])], pos=pos)


def goal(id, name, pos, heading, fields, width=12):
    """A gate across the road: the trigger, and the gate model of its width (posts, banner, floor)."""
    return obj(id, name, {"BoxCollider": {"isTrigger": True, "size": [width, 4, 3]}, "MissionPass": fields,
                          **model("gates/goal_%d.glb" % width)}, pos=pos, rot=[0, heading, 0])


def arrow_sign(id, pos, heading):
    return obj(id, "Arrow", model("street/arrow_sign.glb"), pos=pos, rot=[0, heading + 90, 0])


def route_prefabs(scene):
    """The route parts every mission scene repeats, each as a prefab of that scene."""
    return [("prefabs/%s_coin.json" % scene, named("Coin", "CoinsCollection")),
            ("prefabs/%s_arrow.json" % scene, named("Arrow")),
            ("prefabs/%s_goal.json" % scene, named(r"Goal\d.*", "MissionPass")),
            ("prefabs/%s_caption.json" % scene, named("Caption"))]
