# UI prefabs of the level scenes: the HUD with its panels, and the driving controls overlay.

W, H = 1280, 720
TITLE = [1.0, 0.82, 0.25, 1]
WHITE = [1, 1, 1, 1]
SOFT = [0.86, 0.9, 0.96, 1]
from ui import PANEL as CARD  # noqa: E402  the card every mode shares
DIM = [0.02, 0.03, 0.06, 0.62]
GREEN = [0.2, 0.68, 0.32, 1]
ORANGE = [0.96, 0.58, 0.14, 1]
BLUE = [0.2, 0.5, 0.92, 1]
RED = [0.86, 0.24, 0.2, 1]
GREY = [0.32, 0.36, 0.44, 1]


def rt(anchor, rect):
    return {"anchor": anchor, "rect": rect}


def C(x=0, y=0, w=100, h=100, ax=0.5, ay=0.5):
    return rt([ax, ay, ax, ay], [x, y, w, h])


FULL = rt([0, 0, 1, 1], [0, 0, 0, 0])


def obj(id, name=None, rect=None, image=None, text=None, button=None, children=None, active=True, tag=None,
        extra=None):
    o = {"id": id, "name": name or id}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    comps = {}
    if rect is not None:
        comps["RectTransform"] = rect
    if image is not None:
        comps["Image"] = image
    if text is not None:
        comps["Text"] = text
    if button is not None:
        comps["Button"] = button
    if extra:
        comps.update(extra)
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def img(color, shape="rect", ray=True):
    d = {"color": color, "shape": shape}
    if not ray:
        d["raycastTarget"] = False
    return d


def txt(s, size=32, color=WHITE, bold=False, align=1):
    d = {"text": s, "fontSize": size, "color": color}
    if bold:
        d["bold"] = True
    if align != 1:
        d["align"] = align
    return d


def label(id, s, size=32, color=WHITE, bold=True, rect=None):
    return obj(id, rect=rect or FULL, text=txt(s, size, color, bold))


def ai(op, arg=None):
    b = {"target": "#brains", "class": "AI", "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def sw(target, op):
    return {"target": "#" + target, "class": "PanelSwitch", "op": op}


def button(id, caption, x, y, w, h, color, actions, ax=0.5, ay=0.5, size=34, interactable=True, icon=None):
    bt = {"onClick": actions}
    if not interactable:
        bt["interactable"] = False
    kids = []
    if icon:
        kids.append(obj(id + "Icon", rect=C(-w / 2 + 36, 0, 40, 40, 0.5, 0.5), image=img(WHITE, "icon:" + icon, False)))
        kids.append(label(id + "Label", caption, size, rect=rt([0, 0, 1, 1], [28, 0, -56, 0])))
    else:
        kids.append(label(id + "Label", caption, size))
    return obj(id, rect=C(x, y, w, h, ax, ay), image=img(color, "round"), button=bt, children=kids)


def panel(id, card_w, card_h, title, title_color, children, active=False, dim=DIM, extra=None):
    # A dimmed screen that swallows presses, with a card in its middle.
    # The header every panel of every mode wears: a coloured band with the title on it.
    card = obj(id + "Card", rect=C(0, 0, card_w, card_h), image=img(CARD, "round"),
               children=[obj(id + "Band", rect=rt([0, 0, 1, 0], [0, 45, 0, 90]), image=img(title_color, "round", False),
                             children=[label(id + "Title", title, 44, WHITE, rect=rt([0, 0, 1, 1], [0, 0, -40, 0]))])]
               + children)
    return obj(id, rect=FULL, image=img(dim), extra=dict({"PanelSwitch": {}}, **(extra or {})), children=[card],
               active=active)


def loading(id, tip):
    return obj(id, rect=FULL, image=img([0.05, 0.07, 0.11, 1]), active=False, children=[
        label(id + "Title", "BOXHAUL", 84, TITLE, rect=C(0, -70, 800, 110)),
        label(id + "Text", "LOADING...", 38, SOFT, rect=C(0, 30, 600, 60)),
        obj(id + "Bar", rect=C(0, 90, 420, 14), image=img([0.2, 0.24, 0.32, 1], "round", False), children=[
            obj(id + "Fill", rect=rt([0, 0, 0.7, 1], [0, 0, 0, 0]), image=img(ORANGE, "round", False))]),
        label(id + "Tip", tip, 26, [0.6, 0.66, 0.76, 1], bold=False, rect=C(0, 160, 1000, 40)),
    ])


def hud(scene_title, scene_sub, level_notes):
    cards = []
    spacing = 224
    for i in range(5):
        n = i + 1
        x = (i - 2) * spacing
        locked = n > 1
        cards.append(obj("b%d" % n, rect=C(x, -185, 196, 230, ay=1), image=img([0.16, 0.42, 0.78, 1], "round"),
                         button={"interactable": not locked, "onClick": [ai("allButtons", n)]}, children=[
                             label("b%dNum" % n, str(n), 88, WHITE, rect=C(0, -36, 160, 100)),
                             label("b%dName" % n, "LEVEL %d" % n, 28, SOFT, rect=C(0, 38, 180, 40)),
                             label("b%dNote" % n, level_notes[i], 22, [0.98, 0.85, 0.45, 1], bold=False,
                                   rect=C(0, 78, 180, 34)),
                             # A finished level's tick and best time (LevelBestMarks fills them).
                             obj("b%dTick" % n, rect=C(-70, -90, 36, 36), image=img([0.55, 0.95, 0.55, 1], "icon:tick", False),
                                 active=False),
                             label("b%dBest" % n, "", 22, WHITE, rect=C(16, -90, 130, 30)),
                         ]))
        # A finished level's stored run, played again (LevelBestMarks shows it with the tick).
        watch = button("b%dWatch" % n, "WATCH", x, -38, 176, 58, GREY,
                       [{"target": "#starting", "class": "LevelBestMarks", "op": "watch", "arg": n}], ay=1, size=26,
                       icon="play")
        watch["active"] = False
        cards.append(watch)
    starting = obj("starting", rect=FULL, image=img([0.03, 0.05, 0.1, 0.35]),
                   extra={"NextLevelFocus": {"brains": "#brains", "cards": ["#b%d" % (i + 1) for i in range(5)]},
                          "LevelBestMarks": {"ticks": ["#b%dTick" % (i + 1) for i in range(5)],
                                             "times": ["#b%dBest" % (i + 1) for i in range(5)],
                                             "watches": ["#b%dWatch" % (i + 1) for i in range(5)]}},
                   children=[
        # The titles hang from the top edge and the cards with their WATCH buttons stand on the
        # bottom one (where a 1280 x 720 screen has them), so that a screen shorter in interface
        # units (a phone, whose interface is drawn bigger than the fit) has them apart, not cut.
        label("selTitle", "SELECT LEVEL", 64, TITLE, rect=C(0, 70, 900, 80, ay=0)),
        label("selSub", scene_title, 32, WHITE, rect=C(0, 128, 900, 44, ay=0)),
        label("selHint", scene_sub, 24, SOFT, bold=False, rect=C(0, 170, 1100, 36, ay=0)),
        obj("cards", rect=FULL, children=cards),
        button("selBack", "MENU", 110, 60, 180, 70, GREY, [ai("backButton")], ax=0, ay=0, size=30,
               icon="arrow-left"),
    ])
    # The level map has no clock: the last run's count would stand over its title (the
    # controller leaves the label as it was; the map's buttons put it away).
    timer = obj("timer", rect=C(0, 52, 180, 76, 0.5, 0), image=img([0.05, 0.07, 0.12, 0.78], "round", False),
                text=txt("75", 50, WHITE, True), active=False, extra={"PanelSwitch": {}})
    # The time against the level's best at each of its gates, for a few seconds (the
    # controller shows it, writes it and puts it away).
    split = obj("split", rect=C(0, 132, 200, 54, 0.5, 0), image=img([0.05, 0.07, 0.12, 0.78], "round", False),
                text=txt("", 36, WHITE, True), active=False)
    inst = panel("instPanel", 820, 500, "HOW TO DRIVE", ORANGE, [
        label("instL1", "Bring both crates to the chequered finish", 30, WHITE, False, C(0, -80, 760, 44)),
        label("instL2", "before the clock runs out.", 30, WHITE, False, C(0, -40, 760, 44)),
        label("instL3", "Stay on the road: touching the ground ends the run,", 28, SOFT, False, C(0, 16, 760, 40)),
        label("instL4", "and so does a crate that falls off onto it.", 28, SOFT, False, C(0, 52, 760, 40)),
        obj("instL5", rect=C(0, 110, 760, 56), text=txt("", 24, [0.98, 0.85, 0.45, 1]),
            extra={"ControlsHint": {"Drive": "#instL5"}}),
        button("instGo", "START", 0, 180, 260, 80, GREEN, [ai("continueBtn"), sw("instPanel", "hide")], size=40),
    ])
    pause = panel("pausePanel", 560, 600, "PAUSED", BLUE, [
        button("pauseResume", "RESUME", 0, -115, 360, 76, GREEN, [ai("continueBtn"), sw("pausePanel", "hide")]),
        button("pauseRestart", "RESTART", 0, -30, 360, 76, ORANGE,
               [ai("restartGameBbutton"), sw("pausePanel", "hide")]),
        # Steering, sound, quality, keys: the options card above the pause panel.
        button("pauseOptions", "OPTIONS", 0, 55, 360, 76, BLUE,
               [{"target": "#mainMenu", "class": "mainmenuAI", "op": "OptionsButton"}]),
        button("pauseLevels", "LEVELS", 0, 140, 360, 76, BLUE, [ai("selectLevel"), sw("pausePanel", "hide"), sw("timer", "hide")]),
        button("pauseMenu", "MAIN MENU", 0, 225, 360, 76, GREY, [ai("backButton")]),
    ])
    over = panel("gameOverPanel", 620, 420, "GAME OVER", RED, [
        label("overText", "The delivery did not make it.", 30, SOFT, False, C(0, -50, 560, 44)),
        button("overRetry", "TRY AGAIN", 0, 30, 380, 78, ORANGE,
               [ai("restartGameBbutton"), sw("gameOverPanel", "hide")], size=36),
        button("overLevels", "LEVELS", -100, 128, 180, 70, BLUE, [ai("selectLevel"), sw("gameOverPanel", "hide"), sw("timer", "hide")],
               size=30),
        button("overMenu", "MENU", 100, 128, 180, 70, GREY, [ai("backButton")], size=30),
    ], extra={"FailureCause": {"reason": "#overText"}})
    done = panel("levelCompletePanel", 640, 500, "LEVEL COMPLETE!", GREEN, [
        label("doneText", "Both crates delivered on time.", 32, WHITE, False, C(0, -116, 560, 44)),
        label("doneHint", "Pick your next run on the level map.", 26, [0.98, 0.85, 0.45, 1], False,
              C(0, -70, 560, 40)),
        # How the run stands against the level's best (the controller writes it).
        label("doneBest", "", 26, GREEN, True, C(0, -32, 560, 34)),
        button("doneLevels", "NEXT LEVEL", 0, 32, 400, 78, GREEN,
               [ai("selectLevel"), sw("levelCompletePanel", "hide"), sw("timer", "hide")], size=36),
        button("doneReplay", "REPLAY", -105, 124, 190, 66, ORANGE,
               [ai("restartGameBbutton"), sw("levelCompletePanel", "hide")], size=28),
        button("doneMenu", "MENU", 105, 124, 190, 66, GREY, [ai("backButton")], size=28),
        # The level again at once, against the best as a ghost (shown while there is a best).
        dict(button("doneRaceGhost", "RACE GHOST", -105, 198, 190, 60, BLUE,
                    [ai("raceGhost"), sw("levelCompletePanel", "hide")], size=24), active=False),
        # The run just finished, played again from its steps in the replay viewer.
        button("doneWatch", "WATCH REPLAY", 105, 198, 190, 60, BLUE,
               [ai("watchReplay"), sw("levelCompletePanel", "hide")], size=24),
    ])
    rate = panel("rateUspanel", 600, 400, "ENJOYING BOXHAUL?", TITLE, [
        label("rateText", "A five-star rating keeps the trucks rolling.", 27, SOFT, False, C(0, -40, 560, 40)),
        obj("rateStars", rect=C(0, 20, 360, 50), children=[
            obj("star%d" % i, rect=C((i - 2) * 64, 0, 48, 48), image=img(TITLE, "icon:star", False))
            for i in range(5)]),
        button("rateNow", "RATE US", -110, 120, 200, 72, GREEN, [ai("RateUs"), sw("rateUspanel", "hide")], size=32),
        button("rateLater", "LATER", 110, 120, 200, 72, GREY, [sw("rateUspanel", "hide")], size=32),
    ])
    stay = button("exitNo", "STAY", 110, 70, 200, 72, GREEN, [sw("exitpanel", "hide")], size=32)
    stay["components"]["Button"]["preferred"] = True  # Escape then Return must not end the game
    exitp = panel("exitpanel", 560, 340, "QUIT GAME?", RED, [
        label("exitText", "Your unlocked levels are saved.", 28, SOFT, False, C(0, -30, 500, 40)),
        button("exitYes", "QUIT", -110, 70, 200, 72, RED, [ai("ExitPanel")], size=32),
        stay,
    ])
    exitp["components"]["ExitPanelKeys"] = {}
    root = {"id": "hud", "name": "hud", "components": {"Canvas": {"sortOrder": 10}}}
    # Sounds that play as the run ends: a last child of each end panel.
    over.setdefault("children", []).append({"id": "gameOverSound", "name": "Sound",
                                             "components": {"AudioCue": {"sound": "gameover"}}})
    done.setdefault("children", []).append({"id": "levelCompleteSound", "name": "Sound",
                                             "components": {"AudioCue": {"sound": "finish"}}})
    return {"objects": [root, timer, split, starting, inst, pause, over, done, rate, exitp,
                        loading("loadingImg", "Tip: brake before the bumps, crates fly loose."),
                        loading("loadingImg2", "Tip: slow into the corners.")]}


def hold(id, x, y, w, h, color, icon, ax, ay, caption=None, rot=None):
    kids = [obj(id + "Icon", rect=C(0, -8 if caption else 0, w * 0.5, h * 0.5), image=img(WHITE, "icon:" + icon, False))]
    if caption:
        kids.append(label(id + "Label", caption, 22, WHITE, rect=C(0, h / 2 - 22, w, 30)))
    return obj(id, rect=C(x, y, w, h, ax, ay), image=img(color, "round"), extra={"HoldButton": {}}, children=kids)


def controls():
    root = {"id": "controls", "name": "controls", "components": {
        "Canvas": {"sortOrder": 5},
        "SteeringControlsView": {"vehicle": "#truck", "arrows": "#arrows", "wheel": "#wheel",
                                 "tiltHint": "#tiltHint", "pedals": "#pedals"},
        "ControlsHint": {"Steer": "#tiltHint"}}}
    pause = obj("pauseBtn", rect=C(70, 60, 84, 84, 0, 0), image=img([0.05, 0.07, 0.12, 0.72], "round"),
                button={"onClick": [ai("pauseButtonFunction"), {"target": "#hud.pausePanel", "class": "PanelSwitch",
                                                                "op": "show"}],
                        # P and Start pause here; the back key keeps its own meaning (the exit panel).
                        "shortcut": "pause", "hudControl": True},
                children=[obj("pauseBar1", rect=C(-11, 0, 12, 38), image=img(WHITE, "rect", False)),
                          obj("pauseBar2", rect=C(11, 0, 12, 38), image=img(WHITE, "rect", False))])
    pedals = obj("pedals", rect=FULL, children=[
        hold("brake", -290, -120, 150, 170, [0.78, 0.22, 0.2, 0.88], "pedal", 1, 1, "BRAKE"),
        hold("gas", -110, -130, 150, 200, [0.2, 0.66, 0.3, 0.88], "pedal", 1, 1, "GAS"),
    ])
    arrows = obj("arrows", rect=FULL, children=[
        hold("left", 110, -110, 150, 150, [0.12, 0.16, 0.24, 0.78], "arrow-left", 0, 1),
        hold("right", 290, -110, 150, 150, [0.12, 0.16, 0.24, 0.78], "arrow-right", 0, 1),
    ])
    wheel = obj("wheel", rect=C(190, -160, 250, 250, 0, 1), image=img([0.1, 0.12, 0.18, 0.85], "icon:wheel"),
                extra={"SteeringWheel": {"maxAngle": 120}}, active=False)
    tilt = obj("tiltHint", rect=C(210, -70, 380, 58, 0, 1), image=img([0.05, 0.07, 0.12, 0.6], "round", False),
               text=txt("", 26, SOFT, True), active=False)
    return {"objects": [root, pause, pedals, arrows, wheel, tilt]}

