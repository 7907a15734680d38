import math, random
from ui import *
from terrain import Ground, catmull, Path
from mission_common import *
from instancing import named, write_instanced

random.seed(4)
ROAD_Y = 2.5
CTRL = [(-150, -60), (-120, -120), (-20, -135), (60, -110), (140, -130), (175, -60), (150, 10), (170, 80),
        (120, 135), (20, 120), (-40, 140), (-120, 120), (-165, 60), (-130, 0)]
pts = catmull(CTRL, 6)
path = Path(pts)
road = [[x, ROAD_Y, z] for x, z in pts]
TERRAIN = dict(seed=7, size=[480, 5, 480], hillScale=90, roughness=0.35, roadWidth=11, shoulder=6, bumpHeight=0.12)
ground = Ground(TERRAIN["seed"], TERRAIN["size"], TERRAIN["hillScale"], TERRAIN["roughness"], road,
                TERRAIN["roadWidth"], TERRAIN["shoulder"], TERRAIN["bumpHeight"])

# Mission routes along the ring: start, length (metres).
MISSIONS = [(10, 230), (255, 270), (540, 310), (870, 470), (0, 0)]
MISSIONS[4] = (MISSIONS[3][0] + MISSIONS[3][1] + 15, 620)
NAMES = ["Corner Shop", "Bakery Run", "Market Street", "Harbour Crates", "Across Town"]
BRIEF = ["Take five boxes to the corner shop.", "Fresh bread for the bakery - mind the bumps.",
         "The market opens soon: five crates, forty seconds.", "Heavy crates for the harbour, a long way round.",
         "The big one: all the way across town."]


def on_road(s, lateral=0.0, up=0.0):
    x, z, h = path.side(s, lateral)
    return [x, ground.height(x, z) + up, z], h


def mission(n, start, length):
    m = n + 1
    fields = {"Santa": "#santa", "MainCamera": "#mainCamera", "ChildrenCamera": "#childrenCam", "Canvas": "#hud",
              "MissionDonePanel": "#donePanel"}
    gpos, gh = on_road(start + length, 0, 2.0)
    kids = [goal(f"goal{m}", f"Goal{m}", gpos, gh, fields)]
    apos, ah = on_road(start + length - 14, 0, 0.4)
    kids.append(obj(f"approach{m}", f"Approach{m}", pos=apos, rot=[0, ah, 0]))
    ncoins = 5 + n
    for k in range(ncoins):
        s = start + 25 + (length - 40) * k / max(1, ncoins - 1)
        lat = [0, -2.5, 2.5, 0, -2, 2][k % 6]
        cpos, ch = on_road(s, lat, 1.2)
        kids.append(coin(f"coin{m}_{k}", cpos))
    for k in range(int(length // 60)):
        s = start + 40 + k * 60
        spos, sh = on_road(s, 8.5, 0)
        kids.append(arrow_sign(f"sign{m}_{k}", spos, sh))
    kids.append(obj(f"caption{m}", "Caption", {"Canvas": {"sortOrder": 2}}, [
        panel(f"cap{m}Box", at(0, 125, 560, 44, 0.5, 0), [0.05, 0.08, 0.14, 0.7], "round", raycast=False, name="Box", children=[
            label(f"cap{m}Text", f"MISSION {m}  -  {NAMES[n].upper()}", FULL, 26, WHITE, True, name="Text")])]))
    if m == len(MISSIONS):
        # The last mission of the chain has no next one: its complete panel offers restart and menu.
        kids.append(obj("lastMission", "LastMission", {"ObjectSwitch": {"targets": ["#next"], "whenShown": "hide"}}))
    return obj(f"mission{m}", f"Mission{m}", None, kids, active=False)


def markers():
    out = []
    for n, (start, length) in enumerate(MISSIONS):
        pos, h = on_road(start, 0, 0.45)
        out.append(obj(f"marker{n + 1}", f"Marker{n + 1}", pos=pos, rot=[0, h, 0]))
    return out


PALETTE = [[0.93, 0.86, 0.74, 1], [0.80, 0.45, 0.35, 1], [0.55, 0.65, 0.80, 1], [0.90, 0.78, 0.45, 1],
           [0.70, 0.72, 0.70, 1], [0.60, 0.78, 0.62, 1], [0.85, 0.60, 0.55, 1]]


# The building models, one a height the lots use, all on one plan (assets/models/houses.py).
BUILDING_BY_HEIGHT = {6: "cottage", 8: "townhouse", 10: "shop", 12: "shop_tall", 16: "block", 22: "block_tall"}
PLAN = (12.0, 10.5)
BUILDING_PAINTS = 3  # the nodes KIND_0 .. KIND_2 of each building model


def garden_fence(i, side, w, d, hgt, x, z, h):
    """A picket fence along the front of a house with a garden (the two lowest kinds), a gap at the
    door, where the lot leaves room for it before the shoulder; for looks only, no collider."""
    front = (d - w) / 2 + 2  # the house front's distance from the shoulder's outer edge
    if hgt > 8 or front < 1.8:
        return []
    out = []
    sections = int(d // 2)
    r = math.radians(h)
    for k in range(sections):
        lz = -sections + 1 + 2 * k
        if abs(lz) < 1.2:
            continue  # the path to the door
        lx = -side * (w / 2 + 1.2)
        fx, fz = x + lx * math.cos(r) + lz * math.sin(r), z - lx * math.sin(r) + lz * math.cos(r)
        out.append(obj(f"fence{i}_{k}", "Fence", model("street/fence.glb"), pos=[fx, ground.height(fx, fz) - 0.05, fz],
                       rot=[0, h + 90, 0]))
    return out


def buildings():
    out, placed, fences = [], [], []
    s = 0.0
    i = 0
    while s < path.length:
        for side in (-1, 1):
            w, d = random.uniform(9, 15), random.uniform(8, 13)
            hgt = random.choice([6, 8, 10, 12, 16, 22])
            off = side * (TERRAIN["roadWidth"] / 2 + TERRAIN["shoulder"] + d / 2 + 2)
            x, z, h = path.side(s, off)
            if ground.road_distance(x, z) < TERRAIN["roadWidth"] / 2 + TERRAIN["shoulder"] + d / 2 - 0.5:
                continue
            if any(math.hypot(x - px, z - pz) < 13 for px, pz in placed):
                continue
            placed.append((x, z))
            y0 = min(ground.height(x + dx, z + dz) for dx in (-w / 2, w / 2) for dz in (-d / 2, d / 2)) - 0.5
            # The lot's colour, drawn where the flat boxes drew theirs (every later lot keeps its
            # place in the sequence), picks one of the kind's painted variants.
            paint = PALETTE.index(random.choice(PALETTE)) % BUILDING_PAINTS
            # The model's front (+z) turns to the road, on the lot's -x side when it lies right of
            # travel; turned, its 12 m plan width runs along the lot's depth.
            b = obj(f"bld{i}", "Building", {"BoxCollider": {"size": [w, hgt, d]}}, [
                obj(f"bld{i}Look", "Look", model("buildings/%s.glb" % BUILDING_BY_HEIGHT[hgt],
                                                 node="%s_%d" % (BUILDING_BY_HEIGHT[hgt], paint),
                                                 size=[d / PLAN[0], 1, w / PLAN[1]]), rot=[0, -90 * side, 0]),
            ], pos=[x, y0 + hgt / 2, z], rot=[0, h, 0])
            fences += garden_fence(i, side, w, d, hgt, x, z, h)
            out.append(b)
            i += 1
        s += 16
    return out + fences


def lamps():
    out = []
    for k in range(int(path.length // 45)):
        pos, h = on_road(k * 45 + 20, TERRAIN["roadWidth"] / 2 + 1.2, 0)
        out.append(obj(f"lamp{k}", "StreetLamp", model("street/lamp.glb"), pos=pos, rot=[0, h, 0]))
    return out


def signs():
    """Road signs on the verge across from the lamps: a warning of the bumps every few hundred
    metres, boards pointing on between them; for looks only, no collider."""
    out = []
    for k in range(int(path.length // 160)):
        pos, h = on_road(k * 160 + 70, -(TERRAIN["roadWidth"] / 2 + 1.6), 0)
        kind = "sign_warning" if k % 2 == 0 else "sign_board"
        out.append(obj(f"sign{k}", "Sign", model("street/%s.glb" % kind), pos=pos, rot=[0, h + 180, 0]))
    return out


def cargo_drop():
    pos, h = on_road(MISSIONS[0][0] + 30, 25, 1.0)
    return obj("cargoDrop", "CargoDrop", pos=pos)


INFO = ("MISSION 1  -  CORNER SHOP", "Deliver the five boxes before the clock runs out. Coins pay $20 each, "
        "every second left $5.")

scene = {"objects": [
    obj("sky", "Sky", {"Sky": {"fogStart": 90, "fogEnd": 380, "ambientColor": [0.58, 0.60, 0.66, 1]}}),
    obj("sun", "Sun", {"Light": {"intensity": 1.05, "shadowDistance": 70}}, rot=[48, -40, 0]),
    obj("terrain", "Terrain", {"Terrain": {**TERRAIN, "resolution": 241, "road": road},
                               "TerrainLook": {"roadMarkings": True}}),
    obj("mainCamera", "MainCamera", {"Camera": {"fieldOfView": 55, "depth": 0}}, pos=[0, 120, -260], rot=[30, 0, 0]),
    obj("clock", "GameManager", {"GameManager": {"TimeCountTxt": "#timeText", "CoinCountText": "#coinText",
                                                  "GameOverPanel": "#gameOver", "TimeChanging": "TimeChanging"}}),
    obj("run", "MissionRun", {"Mission2Play": {
        "Mission1": "#mission1", "Mission2": "#mission2", "Mission3": "#mission3", "Mission4": "#mission4",
        "Mission5": "#mission5", "CarControls": "#carControls", "MissionComplete": "#complete", "LoadImage": "#loading",
        "Accelerator": "#gas", "Brake": "#brake", "InfoPanel": "#info", "RateUsPanel": "#rateUs", "BestNote": "#bestNote", "SplitNote": "#split", "RaceGhostButton": "#completeRaceGhost", "WatchReplayButton": "#completeWatch",
        "Vehicle": [f"#v{i}" for i in range(7)]}}),
    obj("placement", "CarPosition", {"CarPosition": {"Position": [f"#marker{i}" for i in range(1, 6)],
                                                     "Vehicles": [f"#v{i}" for i in range(7)]}}),
    # The cargo-watch badge is off during part 1 of a two-part mission, as the check is.
    obj("cargoWatch", "CargoWatch", {"PartsMissionLogic": {"Target": "#cargoBadge"}}),
    obj("markers", "Markers", None, markers()),
    obj("missions", "Missions", None, [mission(n, s, l) for n, (s, l) in enumerate(MISSIONS)]),
    obj("town", "Town", None, buildings() + lamps() + signs()),
    cargo_drop(),
] + vehicles("Town Car Collider", [-60, ground.height(-60, 0) + 1, 0]) + celebration([0, -40, -320], True) + [
    hud(), cut_scene_canvas(), panels(True, *INFO),
]}

write_instanced("scenes/missions_town.json", tidy(scene), [
    ("prefabs/town_building.json", named("Building")), ("prefabs/town_lamp.json", named("StreetLamp")),
    ("prefabs/town_fence.json", named("Fence"))] +
    route_prefabs("town"), write)
print("ring", round(path.length), "m; missions", MISSIONS, "buildings", len(scene["objects"][9]["children"]))
