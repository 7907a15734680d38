# Generates the two level scenes of the single-scene level mode and their UI prefabs.
import math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import hud
from scenefile import write
from instancing import named, write_instanced

DECK = 1.0          # thickness of a road slab
# The centre lines drawn by models/course/markings.glb: one node a dash count, a dash a period.
DASH_COUNTS = range(1, 7)
DASH_PERIOD = 8.0
TRUCK_LIFT = 0.4    # truck origin above the road at a start marker


def r3(v):
    return [round(float(a), 3) for a in v]


class Road:
    """A turtle that lays road slabs: flat straights and arcs, straight slopes."""

    def __init__(self, width, y, heading=0.0):
        self.w = width
        self.x, self.z, self.y, self.h = 0.0, 0.0, y, heading
        self.pieces = []   # (start, end, yaw, turnJoin)
        self.bumps = []
        self.rails = []
        self.path = [(0.0, y, 0.0)]

    def _lay(self, length, dy=0.0, joint=False):
        hx, hz = math.sin(math.radians(self.h)), math.cos(math.radians(self.h))
        x2, z2, y2 = self.x + hx * length, self.z + hz * length, self.y + dy
        self.pieces.append(((self.x, self.y, self.z), (x2, y2, z2), self.h, joint))
        self.x, self.z, self.y = x2, z2, y2
        self.path.append((x2, y2, z2))

    def straight(self, length):
        n = max(1, int(math.ceil(length / 40)))
        for _ in range(n):
            self._lay(length / n)
        return self

    def slope(self, length, dy):
        self._lay(length, dy)
        return self

    def turn(self, angle, radius, rail=False):
        steps = max(2, int(abs(angle) / 12))
        da = angle / steps
        chord = 2 * radius * math.sin(math.radians(abs(da)) / 2)
        for _ in range(steps):
            self.h += da / 2
            self._lay(chord, joint=True)
            if rail:
                self.rails.append((len(self.pieces) - 1, 1 if angle < 0 else -1))
            self.h += da / 2
        return self

    def bump(self, ahead=0.0):
        hx, hz = math.sin(math.radians(self.h)), math.cos(math.radians(self.h))
        self.bumps.append((self.x - hx * ahead, self.y, self.z - hz * ahead, self.h))
        return self


def yaw_pitch(a, b):
    dx, dy, dz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
    hor = math.hypot(dx, dz)
    return math.degrees(math.atan2(dx, dz)), -math.degrees(math.atan2(dy, hor)), math.sqrt(hor * hor + dy * dy)


def mesh(prim, color, size, offset=None, shadows=True):
    m = {"primitive": prim, "color": color, "size": r3(size)}
    if offset:
        m["offset"] = r3(offset)
    if not shadows:
        m["castShadows"] = False
    return m


def model(path, size=None, shadows=True):
    """A MeshRenderer of a model under assets/models; the course's models fill the unit box of the
    primitive they replace, so `size` is that primitive's size."""
    m = {"model": "models/" + path}
    if size is not None:
        m["size"] = r3(size)
    if not shadows:
        m["castShadows"] = False
    return m


class Level:
    def __init__(self, name, road, look):
        self.name, self.road, self.look = name, road, look
        self.n = 0

    def id(self, s):
        self.n += 1
        return "%s_%s%d" % (self.name, s, self.n)

    def build(self, origin):
        rd, lk = self.road, self.look
        objs = []
        for i, (a, b, yaw, joint) in enumerate(rd.pieces):
            _, pitch, length = yaw_pitch(a, b)
            # Slabs overlap by half the width at the bends, to fill the corners; next to a slope
            # that overlap would stand up as a step, so slopes only meet end to end.
            def flat(k):
                return 0 <= k < len(rd.pieces) and abs(rd.pieces[k][1][1] - rd.pieces[k][0][1]) < 1e-6
            nxt = rd.pieces[i + 1][3] if i + 1 < len(rd.pieces) else False
            ext0 = rd.w / 2 if joint and flat(i) and flat(i - 1) else 0.3
            ext1 = rd.w / 2 if nxt and flat(i) and flat(i + 1) else 0.3
            if i == 0:
                ext0 = 6.0
            if i == len(rd.pieces) - 1:
                ext1 = 30.0  # run-out past the finish
            L = length + ext0 + ext1
            shift = (ext1 - ext0) / 2
            mid = [(a[k] + b[k]) / 2 for k in range(3)]
            hx, hz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
            dy = (b[1] - a[1]) / max(length, 1e-6)
            mid = [mid[0] + hx * shift, mid[1] + dy * shift - DECK / 2, mid[2] + hz * shift]
            # Markings cover the slab's own stretch only, not the overlaps at the bends.
            own = length + (6.0 if i == 0 else 0) + (30.0 if i == len(rd.pieces) - 1 else 0)
            oz = -shift + ((3.0 if i == 0 else 0) * -1) + (15.0 if i == len(rd.pieces) - 1 else 0)
            # The dashes keep about one to DASH_PERIOD metres whatever the slab's length.
            dashes = min(max(DASH_COUNTS), max(1, round(own * 0.7 / DASH_PERIOD)))
            kids = [{"id": self.id("line"), "name": "line", "position": r3([0, DECK / 2 + 0.01, oz]),
                     "components": {"MeshRenderer": dict(model("course/markings.glb", [0.25, 0.02, own * 0.7], shadows=False),
                                                         node="centre_%s_%d" % (lk["line"], dashes))}}]
            for side in (-1, 1):
                kids.append({"id": self.id("edge"), "name": "edge", "position": r3([side * (rd.w / 2 - 0.35), DECK / 2 + 0.01, oz]),
                             "components": {"MeshRenderer": dict(model("course/markings.glb", [0.3, 0.02, own + 0.4], shadows=False),
                                                                      node="edge_" + lk["edge"])}})
            objs.append({"id": self.id("road"), "name": "road", "position": r3(mid), "rotation": r3([pitch, yaw, 0]),
                         "components": {"BoxCollider": {"size": r3([rd.w, DECK, L]), "friction": 0.9},
                                        "MeshRenderer": model("course/deck.glb", [rd.w, DECK, L])},
                         "children": kids})
            # Pillars under the deck, for looks only: a falling truck passes them to the ground.
            if length > 14 and not joint:
                for t in (0.5,):
                    p = [a[k] + (b[k] - a[k]) * t for k in range(3)]
                    hgt = p[1] - DECK - lk["groundY"] + 1
                    objs.append({"id": self.id("pillar"), "name": "pillar", "position": r3([p[0], p[1] - DECK - hgt / 2, p[2]]),
                                 "components": {"MeshRenderer": model(lk["pillar_model"], [2.2, hgt, 2.2])}})
        for (pi, side) in rd.rails:
            a, b, yaw, _ = rd.pieces[pi]
            _, pitch, length = yaw_pitch(a, b)
            hx, hz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
            px, pz = hz * side, -hx * side   # to the right of the heading when side is 1
            mid = [(a[0] + b[0]) / 2 + px * (rd.w / 2 - 0.25), (a[1] + b[1]) / 2 + 0.35, (a[2] + b[2]) / 2 + pz * (rd.w / 2 - 0.25)]
            objs.append({"id": self.id("rail"), "name": "rail", "position": r3(mid), "rotation": r3([pitch, yaw, 0]),
                         "components": {"BoxCollider": {"size": r3([0.4, 0.7, length + rd.w / 2])},
                                        "MeshRenderer": model(lk["rail_model"], [0.4, 0.7, length + rd.w / 2])}})
        for (x, y, z, h) in rd.bumps:
            objs.append({"id": self.id("bump"), "name": "bump", "position": r3([x, y + 0.06, z]), "rotation": [0, round(h, 2), 0],
                         "components": {"BoxCollider": {"size": r3([rd.w - 1.0, 0.18, 0.9])},
                                        "MeshRenderer": model("course/bump.glb", [rd.w - 1.0, 0.18, 0.9])}})
        # The finish: a trigger across the road, drawn as a chequered arch over it.
        a, b, yaw, _ = rd.pieces[-1]
        hx, hz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        fx, fy, fz = b[0] + hx * 4, b[1], b[2] + hz * 4
        objs.append({"id": self.name + "_finish", "name": "finish", "position": r3([fx, fy, fz]), "rotation": [0, round(yaw, 2), 0],
                     "components": {"BoxCollider": {"isTrigger": True, "size": r3([rd.w, 5, 3]), "center": [0, 2.5, 0]},
                                    "triggerDetect": {"brains": "#brains"},
                                    # The arch model spans a 9 m road (posts 0.4 m beyond its edges).
                                    "MeshRenderer": model("gates/finish_levels.glb", [(rd.w / 2 + 0.4) / 4.9, 1, 1])}})
        # The ground under the level: hills whose touch ends the run.
        xs = [p[0] for p in rd.path]
        zs = [p[2] for p in rd.path]
        cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
        size = max(max(xs) - min(xs), max(zs) - min(zs)) + 260
        objs.insert(0, {"id": self.name + "_ground", "name": "ground", "tag": "ground", "position": r3([cx, lk["groundY"], cz]),
                        "components": {"Terrain": {"seed": lk["seed"], "size": r3([size, lk["hills"], size]),
                                                   "resolution": 129, "hillScale": 70, "roughness": 0.45,
                                                   "roadWidth": 0.0, "shoulder": 0.0},
                                       "TerrainLook": lk["terrain"]}})
        # Trees on the ground for a sense of speed and height.
        import random
        rnd = random.Random(lk["seed"])
        for k in range(lk["trees"]):
            tx, tz = cx + rnd.uniform(-size / 2.3, size / 2.3), cz + rnd.uniform(-size / 2.3, size / 2.3)
            if min(math.hypot(tx - p[0], tz - p[2]) for p in rd.path) < rd.w + 6:
                continue
            s = rnd.uniform(0.8, 1.5)
            base = [tx, lk["groundY"] + lk["hills"] * 0.5, tz]
            if lk.get("rocks"):
                objs.append({"id": self.id("rock"), "name": "rock", "position": r3(base),
                             "rotation": [0, round(rnd.uniform(0, 360), 1), 0],
                             "components": {"MeshRenderer": model("nature/rock_red.glb", [4.0 * s, 2.6 * s, 3.2 * s])}})
                continue
            objs.append({"id": self.id("tree"), "name": "tree", "position": r3(base),
                         "components": {"MeshRenderer": model(lk["tree_model"], [s, s, s])}})
        start_h = rd.pieces[0][2]
        sx, sy, sz = rd.path[0]
        marker = {"id": self.name + "_start", "name": "start", "position": r3([sx, sy + TRUCK_LIFT, sz]),
                  "rotation": [0, round(start_h, 2), 0]}
        # Test and tutorial markers: a pose just before the finish and one above the ground beside the start.
        fh = rd.pieces[-1][2]
        objs.append({"id": self.name + "_nearFinish", "name": "nearFinish",
                     "position": r3([fx - hx * 14, fy + TRUCK_LIFT, fz - hz * 14]), "rotation": [0, round(fh, 2), 0]})
        shx, shz = math.sin(math.radians(start_h)), math.cos(math.radians(start_h))
        objs.append({"id": self.name + "_overGround", "name": "overGround",
                     "position": r3([sx + shz * 30, sy + TRUCK_LIFT, sz - shx * 30]), "rotation": [0, round(start_h, 2), 0]})
        # The centre line of the road, for driving aids and the autopilot of the tests.
        objs.append({"id": self.name + "_route", "name": "route", "children": [
            {"id": self.id("p"), "name": "p", "position": r3([x, y + 0.5, z])} for (x, y, z) in rd.path]})
        content = {"id": self.name + "_content", "name": "content", "active": False, "children": objs}
        return {"id": self.name, "name": self.name, "position": r3(origin), "children": [marker, content]}


def scene(index):
    if index == 1:
        look = {"road": [0.24, 0.25, 0.28, 1], "line": "yellow", "edge": "white",
                "pillar": [0.62, 0.6, 0.56, 1], "rail": [0.85, 0.2, 0.18, 1], "tree": [0.2, 0.5, 0.22, 1],
                "pillar_model": "course/pillar_grey.glb", "rail_model": "course/rail_red.glb",
                "tree_model": "trees/cypress_levels.glb",
                "groundY": -5.0, "hills": 5.0, "trees": 70,
                "terrain": {"groundColor": [0.36, 0.54, 0.24, 1], "slopeColor": [0.46, 0.44, 0.36, 1], "variation": 0.14}}
        Y = 8.0
        roads = [
            Road(10, Y).straight(70).turn(40, 60, rail=True).straight(50).turn(-40, 60, rail=True).bump().straight(70),
            Road(9, Y).straight(50).bump().straight(30).turn(-60, 45, rail=True).straight(40).bump().straight(30)
                .turn(70, 45, rail=True).straight(60).turn(-20, 60).straight(40),
            Road(9, Y).straight(50).slope(50, 5).straight(40).turn(45, 55).straight(50).slope(50, -5).bump()
                .straight(40).turn(-60, 50, rail=True).straight(70),
            Road(8.5, Y).straight(60).turn(80, 40, rail=True).straight(40).slope(40, 4).bump().straight(30)
                .turn(-90, 40, rail=True).straight(50).slope(40, -4).bump().straight(40).turn(50, 50).straight(80),
            Road(8, Y).straight(50).bump().straight(30).turn(-70, 40).slope(45, 6).straight(30).turn(100, 45, rail=True)
                .bump().straight(40).slope(45, -6).turn(-60, 45).straight(40).bump().straight(30).turn(40, 60)
                .straight(90),
        ]
        notes = ["75 SEC", "75 SEC", "75 SEC", "90 SEC", "90 SEC"]
        title, sub = "GREEN VALLEY BRIDGES", "Finish a level to open the next one."
        sky = {"topColor": [0.24, 0.5, 0.88, 1], "horizonColor": [0.74, 0.86, 0.96, 1],
               "fogColor": [0.74, 0.85, 0.95, 1], "groundColor": [0.36, 0.5, 0.3, 1], "fogStart": 90, "fogEnd": 420}
        ground_color = [0.35, 0.55, 0.28, 1]
        seed0 = 11
    else:
        look = {"road": [0.3, 0.26, 0.24, 1], "line": "white", "edge": "orange",
                "pillar": [0.55, 0.38, 0.26, 1], "rail": [0.95, 0.75, 0.15, 1], "tree": [0.45, 0.52, 0.2, 1],
                "pillar_model": "course/pillar_clay.glb", "rail_model": "course/rail_gold.glb",
                "tree_model": "trees/cypress_levels.glb",
                "groundY": -8.0, "hills": 7.0, "trees": 45, "rocks": True,
                "terrain": {"groundColor": [0.74, 0.43, 0.25, 1], "slopeColor": [0.6, 0.3, 0.19, 1], "variation": 0.16}}
        Y = 10.0
        roads = [
            Road(9, Y).straight(60).bump().straight(30).turn(-50, 50, rail=True).straight(50).turn(50, 50).straight(70),
            Road(8.5, Y).straight(40).slope(40, 4).turn(60, 45, rail=True).straight(40).bump().slope(40, -4)
                .turn(-80, 40, rail=True).straight(80),
            Road(8, Y).straight(45).turn(90, 40, rail=True).bump().straight(40).turn(-90, 40, rail=True).straight(40)
                .slope(50, 6).straight(30).slope(50, -6).bump().straight(60),
            Road(8, Y).straight(50).slope(40, 5).turn(-70, 40).straight(30).bump().straight(30).turn(120, 40, rail=True)
                .straight(40).slope(40, -5).bump().straight(40).turn(-50, 50).straight(80),
            Road(7.5, Y).straight(40).bump().straight(20).turn(80, 38, rail=True).slope(40, 6).turn(-100, 40, rail=True)
                .straight(30).bump().straight(30).slope(40, -6).turn(60, 40).bump().straight(40).turn(-40, 60)
                .straight(100),
        ]
        notes = ["75 SEC", "75 SEC", "75 SEC", "90 SEC", "90 SEC"]
        title, sub = "RED CANYON RUN", "Finish a level to open the next one."
        sky = {"topColor": [0.36, 0.52, 0.82, 1], "horizonColor": [0.96, 0.82, 0.66, 1],
               "fogColor": [0.93, 0.8, 0.66, 1], "groundColor": [0.62, 0.38, 0.24, 1], "fogStart": 80, "fogEnd": 380}
        ground_color = [0.72, 0.44, 0.26, 1]
        seed0 = 51
    objects = []
    objects.append({"id": "sun", "name": "sun", "rotation": [48, -35, 0], "components": {"Light": {"intensity": 1.05}}})
    objects.append({"id": "sky", "name": "sky", "components": {"Sky": sky}})
    levels = []
    for i, rd in enumerate(roads):
        lk = dict(look)
        lk["seed"] = seed0 + i
        levels.append(Level("l%d" % (i + 1), rd, lk).build([1000.0 * (i + 1), 0, 0]))
    # Where the truck waits while a level is chosen: a platform in view of the menu camera.
    showroom = {"id": "showroom", "name": "showroom", "position": [0, 0, 0], "children": [
        {"id": "pad", "name": "pad", "position": [0, -0.5, 0],
         "components": {"BoxCollider": {"size": [30, 1, 30]}, "MeshRenderer": dict(model("grounds/showroom.glb", [24, 1, 24]), node="pad")}},
        {"id": "padRing", "name": "padRing", "position": [0, 0.01, 0],
         "components": {"MeshRenderer": dict(model("grounds/showroom.glb", [18, 0.02, 18], shadows=False), node="ring")}},
        {"id": "padInner", "name": "padInner", "position": [0, 0.02, 0],
         "components": {"MeshRenderer": dict(model("grounds/showroom.glb", [16, 0.02, 16], shadows=False), node="inner")}},
        {"id": "backdrop", "name": "backdrop", "position": [0, look["groundY"] - 3.0, 0],
         "components": {"Terrain": {"seed": seed0 + 20, "size": [420, look["hills"], 420], "resolution": 97,
                                    "hillScale": 60, "roughness": 0.4, "roadWidth": 0.0, "shoulder": 0.0},
                       "TerrainLook": look["terrain"]}},
    ]}
    objects.append(showroom)
    # Behind the level map: the truck wherever it stands, at the showroom or at the last finish.
    objects.append({"id": "menuCam", "name": "menuCam", "position": [-6.5, 3.6, 9.5], "rotation": [14, 148, 0],
                    "components": {"Camera": {"fieldOfView": 55, "depth": 0},
                                   "FollowCamera": {"target": "#truck", "distance": 11, "height": 3.2, "lookHeight": 0.2,
                                                    "smoothing": 2}}})
    objects.append({"id": "carCamera", "name": "carCamera", "active": False, "position": [0, 5, -10],
                    "components": {"Camera": {"fieldOfView": 62, "depth": 1, "farClip": 900},
                                   "FollowCamera": {"target": "#truck", "distance": 10, "height": 4.2, "lookHeight": 1.4,
                                                    "smoothing": 5}}})
    objects.append({"id": "brains", "name": "brains", "tag": "brains", "components": {
        "AI": {"carCamera": "#carCamera", "starting": "#hud.starting", "boxes": "#boxes", "timer": "#hud.timer",
               "car": "#truck", "ctrlCnvs": "#controls", "l1": "#l1", "l2": "#l2", "l3": "#l3", "l4": "#l4", "l5": "#l5",
               "extra": "#brains", "loadingImg": "#hud.loadingImg", "loadingImg2": "#hud.loadingImg2",
               "gameOverPanel": "#hud.gameOverPanel", "levelCompletePanel": "#hud.levelCompletePanel",
               "rateUspanel": "#hud.rateUspanel", "instPanel": "#hud.instPanel", "exitpanel": "#hud.exitpanel",
               "bestNote": "#hud.doneBest", "splitNote": "#hud.split",
               "raceGhostButton": "#hud.doneRaceGhost"},
        "retainInformation": {"b1": "#hud.b1", "b2": "#hud.b2", "b3": "#hud.b3", "b4": "#hud.b4", "b5": "#hud.b5"}}})
    objects.append(truck())
    objects.extend(levels)
    objects.append({"id": "controls", "prefab": "prefabs/levels_controls.json"})
    hud_id = "prefabs/levels_hud%d.json" % index
    write(hud_id, hud.hud(title, sub, notes))
    objects.append({"id": "hud", "prefab": hud_id})
    # The options card of the main menus, reached from the pause panel: a player stuck with a
    # steering type that does not work here can change it without leaving the run (the level
    # start applies it). Its buttons name "#playerChoice" and "#mainMenu", as in the menus.
    steering = {k: "#playerChoice." + k for k in ("gyro", "steer", "arrow", "tick", "cross")}
    objects.append({"id": "mainMenu", "name": "MainMenu",
                    "components": {"mainmenuAI": {"playerChoice": "#playerChoice", **steering}}})
    objects.append({"id": "optionsCanvas", "name": "OptionsCanvas", "components": {"Canvas": {"sortOrder": 20}},
                    "children": [{"id": "playerChoice", "prefab": "prefabs/main_menu_options.json"}]})
    drive = int(os.environ.get("DRIVE", "0"))
    if drive:
        # A look at one level from the driving camera, for screenshots only.
        lv = levels[drive - 1]
        lv["children"][1]["active"] = True
        for o in objects:
            if o["id"] == "carCamera":
                o["active"] = True
            if o["id"] == "truck":
                st = lv["children"][0]
                o["position"] = [lv["position"][k] + st["position"][k] for k in range(3)]
                o["rotation"] = st["rotation"]
                if os.environ.get("DRIVEPOS"):
                    o["position"] = [float(v) for v in os.environ["DRIVEPOS"].split(",")]
                    o["rotation"] = [0, float(os.environ.get("DRIVEYAW", "0")), 0]
        ov = {"starting": {"active": False}}
        for name in filter(None, os.environ.get("SHOW", "").split(",")):
            ov[name] = {"active": True}
        objects.append({"id": "hud", "prefab": hud_id, "overrides": ov})
        if os.environ.get("NOAI"):
            for o in objects:
                if o.get("id") == "brains":
                    o["components"]["AI"] = {}
        objects = [o for o in objects if not (o.get("id") == "hud" and "overrides" not in o)]
    return {"objects": objects}


def crate(i, pos):
    return {"id": "box%d" % i, "name": "box%d" % i, "tag": "box", "position": pos,
            "components": {"RigidBody": {"mass": 40}, "BoxCollider": {"size": [1.0, 1.0, 1.0], "friction": 0.8},
                           "MeshRenderer": model("props/crate.glb"),
                           "collisionDetection": {"brains": "#brains"}}}


# Only the chassis answers to "car": the finish counts every entry of a car collider, and the
# cab front enters together with the chassis front.
# The rails' looks are made at their colliders' sizes (assets/models/rails.py).
def rail(id, pos, size):
    node = "levels_tailgate" if id == "tailgate" else "levels_side"
    return {"id": id, "name": id, "position": pos,
            "components": {"BoxCollider": {"size": size, "friction": 0.7},
                           "MeshRenderer": {"model": "models/vehicles/bed_rails.glb", "node": node}}}


TRUCK_OVERRIDES = {"cab": {"tag": "Untagged"}, "bed": {"tag": "Untagged"}}
BOXES_AT = [0.3, 0.67, 0.7]


def truck():
    return {"id": "truck", "name": "truck", "prefab": "prefabs/truck.json", "tag": "car", "position": [0, 1.2, 0], "rotation": [0, 200, 0],
            "components": {"truckMaxSpeedControl": {}, "collisionDetection": {"brains": "#brains"},
                           "VehicleController": {"inputEnabled": False, "touchControls": True,
                                                 "gasPedal": "#controls.gas", "brakePedal": "#controls.brake",
                                                 "steerLeft": "#controls.left", "steerRight": "#controls.right",
                                                 "steeringWheel": "#controls.wheel"}},
            "overrides": TRUCK_OVERRIDES,
            "children": [
                rail("railL", [-1.0, 1.37, -0.55], [0.1, 0.45, 4.1]), rail("railR", [1.0, 1.37, -0.55], [0.1, 0.45, 4.1]),
                rail("tailgate", [0, 1.37, -2.58], [2.1, 0.45, 0.1]),
                {"id": "boxes", "name": "boxes", "position": BOXES_AT, "children": [
                crate(0, [0, 1, 0]), crate(1, [-0.67, 1, -2.49])]}]}


if __name__ == "__main__":
    write("prefabs/levels_controls.json", hud.controls())
    for i in (1, 2):
        write_instanced("scenes/levels_%d.json" % i, scene(i), [
            ("prefabs/levels%d_tree.json" % i, named("tree")), ("prefabs/levels%d_rock.json" % i, named("rock")),
            ("prefabs/levels%d_road.json" % i, named("road", "BoxCollider")),
            ("prefabs/levels%d_finish.json" % i, named("finish", "triggerDetect")),
            ("prefabs/levels%d_pillar.json" % i, named("pillar")), ("prefabs/levels%d_rail.json" % i, named("rail")),
            ("prefabs/levels%d_bump.json" % i, named("bump"))], write)
