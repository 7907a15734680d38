# The seven vehicles: a look (meshes and wheels) and a driving prefab (body, wheels, cargo, camera).
from ui import *
from instancing import instance, named

GLASS = [0.16, 0.24, 0.34, 1]
DARK = [0.14, 0.14, 0.16, 1]
CHROME = [0.80, 0.82, 0.85, 1]
LAMP = [1.0, 0.95, 0.75, 1]
TAIL = [0.85, 0.10, 0.08, 1]
WOOD = [0.55, 0.38, 0.22, 1]
CARDBOARD = [0.76, 0.58, 0.36, 1]
TAPE = [0.90, 0.80, 0.60, 1]

# key, display name, body colour, accent, wheel radius, cab length, cab height, cab style, drive stats
SPECS = [
    dict(key="van", name="VAN", color=[0.94, 0.95, 0.97, 1], accent=[0.20, 0.45, 0.85, 1], r=0.42, lc=2.0, hc=1.55,
         style="van", mass=1300, motor=2100, top=16, grip=2.2),
    dict(key="suv", name="SUV", color=[0.80, 0.14, 0.12, 1], accent=[0.15, 0.15, 0.17, 1], r=0.52, lc=2.2, hc=1.25,
         style="suv", mass=1500, motor=2700, top=18, grip=2.6),
    dict(key="passied", name="PASSIED", color=[0.98, 0.78, 0.12, 1], accent=[0.12, 0.12, 0.14, 1], r=0.45, lc=1.9,
         hc=1.15, style="pickup", mass=1350, motor=2500, top=19, grip=2.3),
    dict(key="sedan", name="SEDAN", color=[0.70, 0.73, 0.78, 1], accent=[0.10, 0.25, 0.55, 1], r=0.40, lc=2.3,
         hc=0.95, style="sedan", mass=1200, motor=2600, top=21, grip=2.2),
    dict(key="bus", name="BUS", color=[0.98, 0.50, 0.10, 1], accent=[0.95, 0.95, 0.95, 1], r=0.46, lc=2.8, hc=1.9,
         style="bus", mass=1800, motor=3000, top=15, grip=2.4),
    dict(key="sofie", name="SOFIE", color=[0.20, 0.72, 0.62, 1], accent=[0.98, 0.98, 0.92, 1], r=0.44, lc=2.0,
         hc=1.3, style="round", mass=1300, motor=2700, top=20, grip=2.4),
    dict(key="lolvo", name="LOLVO", color=[0.12, 0.22, 0.48, 1], accent=[0.85, 0.85, 0.88, 1], r=0.50, lc=2.4,
         hc=1.75, style="truck", mass=2000, motor=3600, top=18, grip=2.6),
]

PRICES = [0, 2000, 20000, 25000, 30000, 35000, 50000]
BED_LEN = 3.0
W = 2.1


def dims(s):
    r = s["r"]
    yb = r + 0.58          # top of the bed floor
    L = BED_LEN + s["lc"] + 0.15
    rear = -L / 2
    bed_front = rear + BED_LEN
    front = L / 2
    zb = rear + BED_LEN / 2  # bed centre
    return r, yb, L, rear, bed_front, front, zb


def wheel_positions(s):
    r, yb, L, rear, bed_front, front, zb = dims(s)
    zf = front - 0.95
    zr = rear + 0.85
    x = W / 2 - 0.12
    return [("WheelFL", [-x, r, zf]), ("WheelFR", [x, r, zf]), ("WheelRL", [-x, r, zr]), ("WheelRR", [x, r, zr])]


def cab_parts(s):
    r, yb, L, rear, bed_front, front, zb = dims(s)
    c, a, lc, hc = s["color"], s["accent"], s["lc"], s["hc"]
    z0 = bed_front + 0.05
    cz = z0 + lc / 2
    base = yb - 0.35
    P = []
    st = s["style"]
    if st in ("van", "bus", "truck"):
        P.append(part("cab", "box", c, [0, base + hc / 2, cz], [W, hc, lc]))
        P.append(part("windscreen", "box", GLASS, [0, base + hc * 0.70, front - 0.02], [W - 0.25, hc * 0.38, 0.06]))
        P.append(part("sideWinL", "box", GLASS, [-W / 2 - 0.01, base + hc * 0.70, cz + 0.2], [0.04, hc * 0.34, lc * 0.55]))
        P.append(part("sideWinR", "box", GLASS, [W / 2 + 0.01, base + hc * 0.70, cz + 0.2], [0.04, hc * 0.34, lc * 0.55]))
        P.append(part("stripe", "box", a, [0, base + hc * 0.35, cz], [W + 0.02, 0.16, lc + 0.02]))
        if st == "bus":
            for i in range(3):
                zz = z0 + 0.45 + i * 0.8
                P.append(part(f"busWinL{i}", "box", GLASS, [-W / 2 - 0.015, base + hc * 0.68, zz], [0.04, 0.5, 0.6]))
                P.append(part(f"busWinR{i}", "box", GLASS, [W / 2 + 0.015, base + hc * 0.68, zz], [0.04, 0.5, 0.6]))
        if st == "truck":
            P.append(part("grille", "box", CHROME, [0, base + 0.45, front + 0.02], [1.3, 0.6, 0.06]))
            P.append(part("visor", "box", a, [0, base + hc + 0.05, cz + 0.2], [W - 0.1, 0.12, lc * 0.7]))
            P.append(part("hornL", "cylinder", CHROME, [-0.6, base + hc + 0.2, cz - 0.4], [0.12, 0.3, 0.12]))
            P.append(part("hornR", "cylinder", CHROME, [0.6, base + hc + 0.2, cz - 0.4], [0.12, 0.3, 0.12]))
    else:
        # A bonnet in front and a cabin behind it.
        bonnet = lc * 0.42
        cabin = lc - bonnet
        P.append(part("bonnet", "box", c, [0, base + 0.35, front - bonnet / 2], [W, 0.7, bonnet]))
        P.append(part("cab", "box", c, [0, base + hc / 2, z0 + cabin / 2], [W, hc, cabin]))
        P.append(part("windscreen", "box", GLASS, [0, base + hc * 0.72, z0 + cabin + 0.01], [W - 0.25, hc * 0.36, 0.06]))
        P.append(part("sideWinL", "box", GLASS, [-W / 2 - 0.01, base + hc * 0.72, z0 + cabin / 2], [0.04, hc * 0.32, cabin * 0.75]))
        P.append(part("sideWinR", "box", GLASS, [W / 2 + 0.01, base + hc * 0.72, z0 + cabin / 2], [0.04, hc * 0.32, cabin * 0.75]))
        P.append(part("grille", "box", a, [0, base + 0.35, front + 0.01], [1.4, 0.35, 0.05]))
        if st == "suv":
            P.append(part("roofBarL", "box", DARK, [-0.8, base + hc + 0.08, z0 + cabin / 2], [0.08, 0.08, cabin]))
            P.append(part("roofBarR", "box", DARK, [0.8, base + hc + 0.08, z0 + cabin / 2], [0.08, 0.08, cabin]))
            P.append(part("bullBar", "box", DARK, [0, base + 0.3, front + 0.12], [1.8, 0.5, 0.1]))
        if st == "sedan":
            P.append(part("spoiler", "box", a, [0, base + hc + 0.02, z0 + cabin / 2], [W - 0.3, 0.05, cabin * 0.8]))
        if st == "round":
            P.append(part("roofDome", "sphere", a, [0, base + hc, z0 + cabin / 2], [W - 0.2, 0.5, cabin * 0.9]))
        if st == "pickup":
            P.append(part("lightBar", "box", [1, 0.55, 0.1, 1], [0, base + hc + 0.06, z0 + cabin / 2], [1.2, 0.1, 0.2]))
    P.append(part("lampL", "box", LAMP, [-W / 2 + 0.3, base + 0.5, front + 0.03], [0.35, 0.18, 0.05],
                  extra=None))
    P.append(part("lampR", "box", LAMP, [W / 2 - 0.3, base + 0.5, front + 0.03], [0.35, 0.18, 0.05]))
    P.append(part("bumperF", "box", DARK, [0, base + 0.12, front + 0.05], [W + 0.05, 0.22, 0.12]))
    return P


def bed_parts(s):
    r, yb, L, rear, bed_front, front, zb = dims(s)
    c = s["color"]
    return [
        part("frame", "box", DARK, [0, r + 0.12, 0], [1.5, 0.3, L - 0.5]),
        part("bedFloor", "box", WOOD, [0, yb - 0.08, zb], [W, 0.16, BED_LEN]),
        part("railL", "box", c, [-W / 2 + 0.06, yb + 0.16, zb], [0.12, 0.32, BED_LEN]),
        part("railR", "box", c, [W / 2 - 0.06, yb + 0.16, zb], [0.12, 0.32, BED_LEN]),
        part("tailgate", "box", c, [0, yb + 0.16, rear + 0.06], [W, 0.32, 0.12]),
        part("headboard", "box", DARK, [0, yb + 0.45, bed_front - 0.04], [W, 0.9, 0.1]),
        part("tailL", "box", TAIL, [-W / 2 + 0.25, yb - 0.1, rear - 0.01], [0.3, 0.15, 0.04]),
        part("tailR", "box", TAIL, [W / 2 - 0.25, yb - 0.1, rear - 0.01], [0.3, 0.15, 0.04]),
        part("bumperR", "box", DARK, [0, yb - 0.3, rear - 0.05], [W + 0.05, 0.2, 0.1]),
    ]


def look(s):
    r = s["r"]
    wheels = [obj("w" + n[5:], n, mesh("wheel", DARK, [0.36, 2 * r, 2 * r]), pos=p) for n, p in wheel_positions(s)]
    return {"objects": [obj("look", "Body", None, bed_parts(s) + cab_parts(s))] + wheels}


def box_positions(s):
    r, yb, L, rear, bed_front, front, zb = dims(s)
    y = yb + 0.36
    return [[-0.45, y, zb + 0.95], [0.45, y, zb + 0.95], [0, y, zb], [-0.45, y, zb - 0.95], [0.45, y, zb - 0.95]]


def cargo_box(i, p):
    return obj(f"cargo{i}", f"Cargo{i + 1}", {
        "RigidBody": {"mass": 15, "angularDrag": 0.2},
        "BoxCollider": {"size": [0.7, 0.7, 0.7], "friction": 0.55},
        **mesh("box", CARDBOARD, [0.7, 0.7, 0.7])}, [
        part(f"cargo{i}Tape", "box", TAPE, [0, 0, 0], [0.72, 0.12, 0.72], name="Tape")], tag="box", pos=p, parent="#cargo")


def driving(s, idx):
    r, yb, L, rear, bed_front, front, zb = dims(s)
    base = yb - 0.35
    lc, hc = s["lc"], s["hc"]
    inner = [
        {"id": "look", "prefab": f"prefabs/vehicle_{s['key']}_look.json"},
        obj("colliders", "Colliders"),
        # The one tagged collider: the whole length, so it is the first part of the vehicle to reach a goal.
        obj("chassis", "Chassis", {"BoxCollider": {"size": [W, yb - r + 0.1, L + 0.3], "friction": 0.5}},
            pos=[0, (r + yb) / 2 - 0.05, 0.0], tag="Town Car Collider", parent="#colliders"),
        obj("cabCol", "Cab", {"BoxCollider": {"size": [W, hc, lc - 0.5]}}, pos=[0, base + hc / 2, bed_front + 0.05 + (lc - 0.5) / 2],
            parent="#colliders"),
        obj("railLCol", "RailL", {"BoxCollider": {"size": [0.12, 0.32, BED_LEN]}}, pos=[-W / 2 + 0.06, yb + 0.16, zb],
            parent="#colliders"),
        obj("railRCol", "RailR", {"BoxCollider": {"size": [0.12, 0.32, BED_LEN]}}, pos=[W / 2 - 0.06, yb + 0.16, zb],
            parent="#colliders"),
        obj("gateCol", "Tailgate", {"BoxCollider": {"size": [W, 0.32, 0.12]}}, pos=[0, yb + 0.16, rear + 0.06],
            parent="#colliders"),
        obj("headCol", "Headboard", {"BoxCollider": {"size": [W, 0.9, 0.1]}}, pos=[0, yb + 0.45, bed_front - 0.04],
            parent="#colliders"),
        obj("cargoPlace", "CargoPlace", pos=[0, yb + 1.2, zb]),
        obj("camera", "DriveCamera", {"Camera": {"fieldOfView": 60, "depth": 1},
                                       "FollowCamera": {"target": "#chassis", "distance": 10 + L * 0.3, "height": 4.2,
                                                        "lookHeight": 1.4, "smoothing": 6}}),
        obj("cargo", "Cargo"),
    ] + [cargo_box(i, p) for i, p in enumerate(box_positions(s))]
    root = obj("vehicle", s["name"].title(), {
        "RigidBody": {"mass": s["mass"], "centerOfMass": [0, r + 0.25, 0.2], "angularDrag": 0.3},
        "VehicleController": {
            "wheels": ["#look.wFL", "#look.wFR", "#look.wRL", "#look.wRR"],
            "wheelRadius": r, "motorForce": s["motor"], "topSpeed": s["top"], "frictionSlip": s["grip"],
            "drivenWheels": [0, 1, 2, 3] if s["style"] in ("suv", "truck") else [2, 3],
            "gasPedal": "#gas", "brakePedal": "#brake", "steerLeft": "#left", "steerRight": "#right",
            "keysWithTouch": True},
        "BoxChecker": {"location": "#cargoPlace"}})
    return {"objects": [root] + inner}


def write_all():
    drives = {f"prefabs/vehicle_{s['key']}.json": tidy(driving(s, i)) for i, s in enumerate(SPECS)}
    # Every vehicle carries the same five boxes: one prefab, placed on each bed.
    write("prefabs/vehicle_cargo.json", instance(list(drives.values()), "prefabs/vehicle_cargo.json",
                                                 named(r"Cargo\d", "RigidBody")))
    for s in SPECS:
        write(f"prefabs/vehicle_{s['key']}_look.json", tidy(look(s)))
    for rel, doc in drives.items():
        write(rel, doc)


if __name__ == "__main__":
    write_all()
