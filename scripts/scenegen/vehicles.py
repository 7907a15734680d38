# The seven vehicles: a look (meshes and wheels) and a driving prefab (body, wheels, cargo, camera).
from ui import *
from instancing import instance, named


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


def look(s):
    # The body and its wheels are one model (assets/models/vehicles.py, which reads dims() and
    # wheel_positions() from here); each wheel object draws its own node of it, so it spins and
    # steers with its simulated wheel.
    path = "vehicles/%s.glb" % s["key"]
    wheels = [obj("w" + n[5:], n, model(path, "wheel_" + n[5:].lower()), pos=p) for n, p in wheel_positions(s)]
    return {"objects": [obj("look", "Body", model(path))] + wheels}


def box_positions(s):
    r, yb, L, rear, bed_front, front, zb = dims(s)
    y = yb + 0.36
    return [[-0.45, y, zb + 0.95], [0.45, y, zb + 0.95], [0, y, zb], [-0.45, y, zb - 0.95], [0.45, y, zb - 0.95]]


def cargo_box(i, p):
    return obj(f"cargo{i}", f"Cargo{i + 1}", {
        "RigidBody": {"mass": 15, "angularDrag": 0.2},
        "BoxCollider": {"size": [0.7, 0.7, 0.7], "friction": 0.55},
        **model("props/cargo_box_taped.glb")}, tag="box", pos=p, parent="#cargo")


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
