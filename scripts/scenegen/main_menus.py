# The three games' main menus (scenes/menu_*.json): one menu, with each game's tagline and play
# buttons. The set, the trees and rocks, the loading panel and the options panel are shared: the
# options panel is kept by hand in prefabs/main_menu_options.json.
from ui import obj, rt, image, text, model
from instancing import instance, named
from scenefile import write

PANEL_LEFT = 300  # x of the column of buttons, from the left edge


def mesh(primitive, color, size):
    return {"MeshRenderer": {"primitive": primitive, "color": color, "size": size}}


def label_text(t, size, color, bold):
    return {"Text": {**text(t, size, color)["Text"], "bold": bold, "align": 1}}


def menu_button(id, name, rect, color, icon, caption, size, actions, icon_alpha=0.95, touch_y=None):
    """A button with an icon at its left and its caption in the space right of it; `touch_y` is its
    y on a touch screen, when that differs."""
    h = rect[3]
    side = min(44, round(0.46 * h, 2))
    icon_x = round(22 + side / 2, 2)
    label_w = round(rect[2] - (icon_x + side / 2) - 18, 2)
    label_x = round(icon_x + side / 2 + label_w / 2 + 8, 2)
    place = rt([0, 0, 0, 0], rect)
    if touch_y is not None:
        place["TouchLayout"] = {"anchor": [0, 0, 0, 0], "rect": [rect[0], touch_y, rect[2], rect[3]]}
    return obj(id, name, {**place, "Image": {"color": color, "shape": "round"},
                          "Button": {"onClick": actions}}, [
        obj(id + "Icon", "Icon", {**rt([0, 0.5, 0, 0.5], [icon_x, 0, side, side]),
                                  **image([1, 1, 1, icon_alpha], "icon:" + icon, False)}),
        obj(id + "Label", "Label", {**rt([0, 0.5, 0, 0.5], [label_x, 0, label_w, h]),
                                    **label_text(caption, size, [1, 1, 1, 1], True)})])


def on_menu(cls, op, arg=None):
    b = {"target": "#mainMenu", "class": cls, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def play(id, name, y, h, caption, size, scene, touch_y=None):
    return menu_button(id, name, [PANEL_LEFT, y, 480, h], [0.18, 0.62, 0.3, 1], "play", caption, size,
                       [on_menu("menuScript", "showIntestitial"), on_menu("menuScript", "LoadScene", scene)],
                       touch_y=touch_y)


def tree(i, pos, crown):
    # The menu pine is modelled as the small tree (its crown's top 5.6 m up) and stretched upwards
    # to the others' tops.
    crown_y, crown_h, green = crown
    return obj("tree%d" % i, "Tree", model("trees/pine_menu.glb", size=[1, round((crown_y + crown_h / 2) / 5.6, 3), 1]),
               pos=pos)


SMALL, MID, TALL = (3.6, 4, [0.2, 0.42, 0.22, 1]), (4.1, 5, [0.2, 0.46, 0.22, 1]), (4.6, 6, [0.2, 0.5, 0.22, 1])
TREES = [([-7, 0, 14], SMALL), ([-11, 0, 22], MID), ([9, 0, 18], TALL), ([13, 0, 9], SMALL), ([-4, 0, 30], MID),
         ([16, 0, 28], TALL), ([-15, 0, 8], SMALL), ([7, 0, 36], MID)]
ROCKS = [([-3.5, 0.3, 6], 1.0), ([6.5, 0.21, 4], 0.7), ([-6, 0.39, 2], 1.3)]
CRATES = [([-0.45, 1.43, -0.55], 8, [0.72, 0.5, 0.26, 1]), ([0.45, 1.43, -0.6], -5, [0.66, 0.45, 0.22, 1]),
          ([0.0, 1.43, -1.5], 20, [0.75, 0.55, 0.3, 1]), ([0.05, 2.13, -0.6], -12, [0.8, 0.6, 0.34, 1]),
          ([0.4, 1.43, -2.3], 4, [0.68, 0.47, 0.24, 1])]


def scenery():
    truck = {"id": "truck", "prefab": "prefabs/vehicle_lolvo_look.json", "position": [2.8, 0, 1.0],
             "rotation": [0, 250, 0], "children": [
                 obj("crate%d" % (i + 1), "Crate", model("props/crate.glb", size=[0.7, 0.7, 0.7]), pos=p, rot=[0, r, 0])
                 for i, (p, r, c) in enumerate(CRATES)]}
    return [
        obj("sky", "Sky", {"Sky": {"topColor": [0.22, 0.42, 0.76, 1], "horizonColor": [0.94, 0.76, 0.56, 1],
                                   "fogColor": [0.9, 0.78, 0.64, 1], "groundColor": [0.45, 0.4, 0.3, 1],
                                   "fogStart": 40, "fogEnd": 220}}),
        obj("sun", "Sun", {"Light": {"intensity": 1.05}}, rot=[38, -52, 0]),
        obj("menuCamera", "MenuCamera", {"Camera": {"fieldOfView": 50}, "mainCameraRotation": {}},
            pos=[-1.5, 3.0, -9.5], rot=[11, 14, 0]),
        obj("ground", "Ground", model("grounds/meadow.glb", node="meadow", size=[160, 1, 160], shadows=False)),
        obj("road", "Road", model("grounds/road.glb", node="dirt", size=[6, 1, 160], shadows=False), pos=[2.2, 0.01, 0],
            rot=[0, 14, 0]),
        truck,
    ] + [tree(i, p, c) for i, (p, c) in enumerate(TREES)] + [
        obj("rock%d" % i, "Rock", model("nature/rock2.glb", size=[round(1.4 * s, 2), round(0.8 * s, 2), s]),
            pos=p) for i, (p, s) in enumerate(ROCKS)] + [
        # A farm yard up the road, right of it where the menu's panel leaves the view open, its
        # barn doors towards the camera.
        obj("farm", "Farm", model("backdrops/farm.glb"), pos=[24, 0, 44], rot=[0, 215, 0])]


def loading():
    def line(id, t, y, w, h, size, color, bold):
        return obj(id, id, {**rt([0.5, 0.5, 0.5, 0.5], [0, y, w, h]), **label_text(t, size, color, bold)})

    return {"objects": [
        obj("root", "Loading", {**rt([0, 0, 1, 1], [0, 0, 0, 0]), **image([0.06, 0.08, 0.13, 1], "rect")},
            active=False),
        obj("Icon", "Icon", {**rt([0.5, 0.5, 0.5, 0.5], [0, -70, 120, 120]),
                             **image([0.96, 0.56, 0.12, 1], "icon:truck", False)}),
        line("Text", "LOADING...", 50, 600, 70, 52, [1, 1, 1, 1], True),
        line("Tip", "Tip: brake before the bumps - loose cargo flies.", 120, 900, 40, 26, [0.7, 0.74, 0.8, 1], False)]}


def menu(tagline, plays, lower, touch_lower=None):
    """`plays` are the game's play buttons; `lower` is the y of the row of small buttons, and
    `touch_lower` that row's y on a touch screen (shorter in interface units) where the column
    would not fit down to EXIT GAME: the title then stands higher and smaller, the rest closer."""
    small = [0.17, 0.42, 0.78, 1]

    def touch(place, y, h=None):
        if touch_lower is not None:
            rect = place["RectTransform"]["rect"]
            place["TouchLayout"] = {"anchor": [0, 0, 0, 0], "rect": [rect[0], y, rect[2], h or rect[3]]}
        return place

    canvas = obj("canvas", "Canvas", {"Canvas": {"sortOrder": 0}}, [
        obj("shade", "Shade", {**rt([0, 0, 0, 1], [300, 0, 600, 0]), **image([0.03, 0.05, 0.1, 0.55], "rect", False)}),
        obj("title", "Title", {**touch(rt([0, 0, 0, 0], [300, 118, 560, 120]), 100, 100),
                               **label_text("BOXHAUL", 104, [0.96, 0.56, 0.12, 1], True)}),
        obj("tagline", "Tagline", {**touch(rt([0, 0, 0, 0], [300, 196, 560, 40]), 160),
                                   **label_text(tagline, 28, [0.93, 0.93, 0.9, 1], False)}),
    ] + plays + [
        menu_button("optionsButton", "OptionsButton", [178, lower, 236, 76], small, "gear", "OPTIONS", 26,
                    [on_menu("mainmenuAI", "OptionsButton")], touch_y=touch_lower),
        menu_button("moreGames", "MoreGames", [422, lower, 236, 76], small, "star", "MORE GAMES", 24,
                    [on_menu("mainmenuAI", "MoreGames")], touch_y=touch_lower),
        menu_button("endGame", "EndGame", [PANEL_LEFT, lower + 87, 480, 66], [0.22, 0.25, 0.31, 0.92], "home",
                    "EXIT GAME", 32, [on_menu("mainmenuAI", "EndGame")],
                    touch_y=None if touch_lower is None else touch_lower + 84),
        obj("quit", "Quit", {**rt([1, 0, 1, 0], [-52, 52, 64, 64]), "Image": {"color": [0.75, 0.2, 0.2, 1], "shape": "round"},
                             "Button": {"onClick": [on_menu("ApplicationManager", "Quit")]}}, [
            obj("quitIcon", "Icon", {**rt([0.5, 0.5, 0.5, 0.5], [0, 0, 30, 30]),
                                     **image([1, 1, 1, 1], "icon:cross", False)})]),
        {"id": "playerChoice", "prefab": "prefabs/main_menu_options.json"},
        {"id": "loading", "prefab": "prefabs/main_menu_loading.json"},
    ])
    steering = {k: "#playerChoice." + k for k in ("gyro", "steer", "arrow", "tick", "cross")}
    return {"objects": scenery() + [
        obj("mainMenu", "MainMenu", {"mainmenuAI": {"playerChoice": "#playerChoice", **steering},
                                     "menuScript": {"loadingImage": "#loading"}, "ApplicationManager": {}}),
        obj("ads", "AdsManager", {"AdsManager": {}, "addScript": {}}),
        canvas]}


MENUS = {
    "scenes/menu_missions.json": menu("Haul the load. Keep the load.",
                                      [play("play1", "Play", 326.0, 108, "PLAY", 50, 1)], 440),
    "scenes/menu_tour.json": menu("One truck, one road, every level.",
                                  [play("play1", "StartTour", 326.0, 108, "START TOUR", 50, 1)], 440),
    "scenes/menu_levels.json": menu("Ten timed runs. Lose nothing.",
                                    [play("play1", "LevelSet1", 316.0, 88, "LEVEL SET 1", 42, 1, touch_y=250),
                                     play("play2", "LevelSet2", 420.0, 88, "LEVEL SET 2", 42, 2, touch_y=346)], 524,
                                    touch_lower=436),
}

docs = list(MENUS.values())
for prefab, match in [("prefabs/main_menu_tree.json", named("Tree")), ("prefabs/main_menu_rock.json", named("Rock"))]:
    write(prefab, instance(docs, prefab, match))
write("prefabs/main_menu_loading.json", loading())
for rel, doc in MENUS.items():
    write(rel, doc)
