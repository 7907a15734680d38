import math, random
from ui import *
from terrain import Ground, catmull, Path
from mission_common import *
from instancing import named, write_instanced

random.seed(11)
CTRL = [(-200, -150), (-80, -200), (40, -170), (150, -210), (215, -120), (180, -30), (225, 60), (190, 170),
        (80, 210), (-20, 160), (-110, 215), (-210, 160), (-180, 60), (-230, -40)]
pts = catmull(CTRL, 7)
path = Path(pts)
TERRAIN = dict(seed=21, size=[580, 20, 580], hillScale=85, roughness=0.6, roadWidth=8.5, shoulder=5, bumpHeight=0.2)
probe = Ground(TERRAIN["seed"], TERRAIN["size"], TERRAIN["hillScale"], TERRAIN["roughness"], [], 1, 1, 0)
raw = [probe.natural(x, z) for x, z in pts]
# The track follows the hills, smoothed so that it climbs and dips gently.
K = 6
ys = []
for i in range(len(raw)):
    win = [raw[(i + k) % (len(raw) - 1)] for k in range(-K, K + 1)]
    ys.append(sum(win) / len(win))
ys[-1] = ys[0]
road = [[x, y, z] for (x, z), y in zip(pts, ys)]
ground = Ground(TERRAIN["seed"], TERRAIN["size"], TERRAIN["hillScale"], TERRAIN["roughness"], road,
                TERRAIN["roadWidth"], TERRAIN["shoulder"], TERRAIN["bumpHeight"])
L = path.length

# (start, length) of the single-part missions and of both parts of missions 3 to 5.
M1, M2 = (10, 1000), (700, 1050)
M3 = [(300, 880), (1185, 400)]
M4 = [(1000, 800), (1805, 700)]
M5 = [(500, 950), (1455, 600)]
NAMES = ["Cabin Supplies", "Ranger Post", "Sawmill", "Lake Camp", "Mountain Hut"]
PART = {3: ("Drive to the sawmill", "Bring the planks to the village"),
        4: ("Reach the boathouse", "Take the gear to the lake camp"),
        5: ("Climb to the quarry", "Deliver to the mountain hut")}


def on_road(s, lateral=0.0, up=0.0):
    x, z, h = path.side(s, lateral)
    return [x, ground.height(x, z) + up, z], h


GOAL_FIELDS = {"Mission3Part1": "#m3p1", "Mission3Part2": "#m3p2", "Mission4Part1": "#m4p1", "Mission4Part2": "#m4p2",
               "Mission5Part1": "#m5p1", "Mission5Part2": "#m5p2", "Santa": "#santa", "MainCamera": "#mainCamera",
               "ChildrenCamera": "#childrenCam", "Canvas": "#hud", "MissionDonePanel": "#donePanel"}


def caption(id, text_):
    return obj(id, "Caption", {"Canvas": {"sortOrder": 2}}, [
        panel(id + "Box", at(0, 127, 640, 56, 0.5, 0), [0.05, 0.08, 0.14, 0.7], "round", raycast=False, name="Box", children=[
            label(id + "Text", text_, FULL, 26, WHITE, True, name="Text")])])


def route(prefix, m, start, length, goal_name, caption_text, ncoins):
    gpos, gh = on_road(start + length, 0, 2.0)
    kids = [goal(f"goal{prefix}", goal_name, gpos, gh, GOAL_FIELDS, width=10)]
    apos, ah = on_road(start + length - 14, 0, 0.5)
    kids.append(obj(f"approach{prefix}", f"Approach{prefix}", pos=apos, rot=[0, ah, 0]))
    for k in range(ncoins):
        s = start + 30 + (length - 45) * k / max(1, ncoins - 1)
        lat = [0, -2, 2, 0, -1.5, 1.5][k % 6]
        cpos, ch = on_road(s, lat, 1.3)
        kids.append(coin(f"coin{prefix}_{k}", cpos))
    for k in range(int(length // 70)):
        spos, sh = on_road(start + 45 + k * 70, 7, 0)
        kids.append(arrow_sign(f"sign{prefix}_{k}", spos, sh))
    kids.append(caption(f"cap{prefix}", caption_text))
    return kids


def mission(m):
    if m in (1, 2):
        start, length = (M1, M2)[m - 1]
        kids = route(str(m), m, start, length, f"Goal{m}", f"MISSION {m}  -  {NAMES[m - 1].upper()}", 12)
        return obj(f"mission{m}", f"Mission{m}", None, kids, active=False)
    parts = {3: M3, 4: M4, 5: M5}[m]
    p1 = route(f"{m}a", m, parts[0][0], parts[0][1], f"Goal{m}Part1",
               f"MISSION {m}  -  PART 1:  {PART[m][0].upper()}", 9)
    p2 = route(f"{m}b", m, parts[1][0], parts[1][1], f"Goal{m}Part2",
               f"MISSION {m}  -  PART 2:  {PART[m][1].upper()}", 6)
    # A restart after part 1 starts on part 2's marker: its part must be there to drive.
    return obj(f"mission{m}", f"Mission{m}", {"PartsMissionLogic": {"Target": f"#m{m}p2"}}, [
        obj(f"m{m}p1", "Part1", None, p1),
        obj(f"m{m}p2", "Part2", None, p2, active=False)] + ([
        # The last mission of the chain has no next one: its complete panel offers restart and menu.
        obj("lastMission", "LastMission", {"ObjectSwitch": {"targets": ["#next"], "whenShown": "hide"}})] if m == 5 else []),
        active=False)


def markers():
    starts = [M1[0], M2[0], M3[0][0], M3[1][0] + 4, M4[0][0], M4[1][0] + 4, M5[0][0], M5[1][0] + 4]
    out = []
    for i, s in enumerate(starts):
        pos, h = on_road(s, 0, 0.5)
        out.append(obj(f"marker{i + 1}", f"Marker{i + 1}", pos=pos, rot=[0, h, 0]))
    return out


GREENS = [[0.13, 0.38, 0.18, 1], [0.10, 0.32, 0.16, 1], [0.18, 0.42, 0.20, 1], [0.22, 0.40, 0.16, 1]]


TREE_MODELS = ["trees/pine_forest%d.glb" % (k + 1) for k in range(4)]


def tree_of(green):
    """Matches the trees of this green's kind: one prefab a kind."""
    path = "models/" + TREE_MODELS[GREENS.index(green)]
    return lambda o: named("Tree")(o) and o["components"]["MeshRenderer"]["model"] == path


def trees():
    out = []
    placed = []
    tries = 0
    half = TERRAIN["size"][0] / 2 - 10
    while len(out) < 230 and tries < 6000:
        tries += 1
        x, z = random.uniform(-half, half), random.uniform(-half, half)
        d = ground.road_distance(x, z)
        if d < TERRAIN["roadWidth"] / 2 + TERRAIN["shoulder"] + 2.5 or d > 70:
            continue
        if any((x - px) ** 2 + (z - pz) ** 2 < 49 for px, pz in placed):
            continue
        placed.append((x, z))
        y = ground.height(x, z) - 0.2
        hgt = random.uniform(6, 11)
        g = random.choice(GREENS)
        i = len(out)
        # Each green is a kind of pine, modelled 10 m tall and scaled to the tree's height.
        out.append(obj(f"tree{i}", "Tree", {"CapsuleCollider": {"radius": 0.45, "height": 4, "center": [0, 2, 0]},
                                            **model(TREE_MODELS[GREENS.index(g)], size=[hgt / 10] * 3)},
                       pos=[x, y, z], rot=[0, random.uniform(0, 360), 0]))
    for k in range(40):
        x, z = random.uniform(-half, half), random.uniform(-half, half)
        if ground.road_distance(x, z) < TERRAIN["roadWidth"] / 2 + 3:
            continue
        sz = random.uniform(0.8, 2.2)
        out.append(obj(f"rock{k}", "Rock", model("nature/rock1.glb", size=[sz * 1.4, sz, sz * 1.2]),
                       pos=[x, ground.height(x, z), z]))
    return out


def cabins():
    """Houses at the goals of the finishing routes, so that a delivery has somewhere to go."""
    out = []
    ends = [M1, M2, M3[1], M4[1], M5[1], M3[0], M4[0], M5[0]]
    for i, (s, l) in enumerate(ends):
        pos, h = on_road(s + l + 6, 13, 0)
        out.append(obj(f"cabin{i}", "Cabin", {"BoxCollider": {"size": [8, 5, 6], "center": [0, 2.5, 0]},
                                              # each route's cabin in one of the model's three paints
                                              **model("buildings/cabin.glb", node="cabin_%d" % (i % 3))},
                       pos=[pos[0], pos[1] - 0.3, pos[2]], rot=[0, h, 0]))
    return out


INFO = ("MISSION 1  -  CABIN SUPPLIES", "Take the five boxes to the forest cabin. Only the SUV copes with this track. "
        "Coins pay $20 each, every second left $5.")

scene = {"objects": [
    obj("sky", "Sky", {"Sky": {"topColor": [0.30, 0.52, 0.80, 1], "horizonColor": [0.78, 0.86, 0.88, 1],
                                "fogColor": [0.70, 0.80, 0.82, 1], "fogStart": 70, "fogEnd": 300}}),
    obj("sun", "Sun", {"Light": {"intensity": 1.0, "shadowDistance": 70, "color": [1, 0.94, 0.84, 1]}}, rot=[42, 60, 0]),
    obj("terrain", "Terrain", {"Terrain": {**TERRAIN, "resolution": 257, "road": road}}),
    obj("mainCamera", "MainCamera", {"Camera": {"fieldOfView": 55, "depth": 0}}, pos=[0, 150, -330], rot=[30, 0, 0]),
    obj("clock", "GameManager", {"GameManager": {"TimeCountTxt": "#timeText", "CoinCountText": "#coinText",
                                                  "GameOverPanel": "#gameOver", "TimeChanging": "TimeChanging"}}),
    obj("run", "MissionRun", {"Mission2Play": {
        "Mission1": "#mission1", "Mission2": "#mission2", "Mission3": "#mission3", "Mission4": "#mission4",
        "Mission5": "#mission5", "CarControls": "#carControls", "MissionComplete": "#complete", "LoadImage": "#loading",
        "Accelerator": "#gas", "Brake": "#brake", "InfoPanel": "#info", "RateUsPanel": "#rateUs", "BestNote": "#bestNote", "SplitNote": "#split", "RaceGhostButton": "#completeRaceGhost", "WatchReplayButton": "#completeWatch",
        "Vehicle": [f"#v{i}" for i in range(7)]}}),
    obj("placement", "CarPosition", {"CarPosition": {"Position": [f"#marker{i}" for i in range(1, 9)],
                                                     "Vehicles": [f"#v{i}" for i in range(7)]}}),
    obj("cargoWatch", "CargoWatch", {"PartsMissionLogic": {"Target": "#cargoBadge"}}),
    obj("markers", "Markers", None, markers()),
    obj("missions", "Missions", None, [mission(m) for m in range(1, 6)]),
    obj("forest", "Forest", None, trees() + cabins()),
    obj("cargoDrop", "CargoDrop", pos=on_road(40, 22, 1.0)[0]),
] + vehicles("Forest Car Collider", [-60, ground.height(-60, 0) + 1, 0]) + celebration([0, -40, -380], False) + [
    hud(), cut_scene_canvas(), panels(False, *INFO),
]}

write_instanced("scenes/missions_forest.json", tidy(scene), [
    ("prefabs/forest_rock.json", named("Rock")),
    ("prefabs/forest_cabin.json", named("Cabin"))] + route_prefabs("forest") +
    [("prefabs/forest_tree%d.json" % (k + 1), tree_of(g)) for k, g in enumerate(GREENS)], write)
print("loop", round(L), "m")
