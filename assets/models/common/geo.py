# Shapes in the game's own axes (x right, y up, z forward, metres). A shape is a Part: plain lists of
# corners and faces with a material name per face, so that the export can put every model into one
# canonical order whatever order Blender's operators left the elements in.
import math
import random

import bmesh
from mathutils import Euler, Matrix, Vector


class Part:
    def __init__(self, verts, faces, mats, smooth=False):
        self.verts = verts  # [(x, y, z)]
        self.faces = faces  # [(i, j, k, ...)]
        self.mats = mats  # [material name] per face
        self.smooth = smooth

    def transformed(self, m):
        return Part([tuple(m @ Vector(v)) for v in self.verts], self.faces, self.mats, self.smooth)

    def moved(self, at=(0, 0, 0), rot=None, scale=None):
        return self.transformed(placement(at, rot, scale))


def placement(at=(0, 0, 0), rot=None, scale=None):
    m = Matrix.Translation(Vector(at))
    if rot is not None:
        m = m @ Euler([math.radians(a) for a in rot], "XYZ").to_matrix().to_4x4()
    if scale is not None:
        m = m @ Matrix.Diagonal(Vector(tuple(scale) + (1.0,)))
    return m


def from_bmesh(bm, mats, smooth=False):
    """mats: the material name of each material index the bmesh uses."""
    bm.verts.index_update()
    verts = [tuple(v.co) for v in bm.verts]
    faces = [tuple(v.index for v in f.verts) for f in bm.faces]
    names = [mats[min(f.material_index, len(mats) - 1)] for f in bm.faces]
    bm.free()
    return Part(verts, faces, names, smooth)


def _face_towards(bm, direction):
    """The largest face whose normal points along direction: the flat side a recess goes into."""
    d = Vector(direction).normalized()
    best, area = None, -1.0
    for f in bm.faces:
        if f.normal.dot(d) > 0.5 and f.calc_area() > area + 1e-9:
            best, area = f, f.calc_area()
    return best


DIRS = {"+x": (1, 0, 0), "-x": (-1, 0, 0), "+y": (0, 1, 0), "-y": (0, -1, 0), "+z": (0, 0, 1), "-z": (0, 0, -1)}


def box(size, at=(0, 0, 0), mat="white", bevel=0.0, seg=2, rot=None, taper=None, recess=None, smooth=True, drop=()):
    """A box of size (w, h, d) centred at `at`, its edges rounded by `bevel`.
    taper (sx, front, back): the top face narrowed to sx of the width and pulled in by front/back
    metres at +z/-z: windscreens, bonnets and roofs lean without extra parts.
    recess {"+z": (border, depth, material[, frame material]), ...}: the flat side towards that axis
    sunk in by depth inside a border: windows, doors and grilles sit in the body rather than on it.
    drop ("-z", ...): sides left open because they lie against something (a wall) and are never seen."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    sx, sy, sz = size
    for v in bm.verts:
        x, y, z = v.co.x * sx, v.co.y * sy, v.co.z * sz
        if taper and v.co.y > 0:
            x *= taper[0]
            z += -taper[1] if v.co.z > 0 else taper[2]
        v.co = Vector((x, y, z))
    mats = [mat]
    for f in bm.faces:
        f.material_index = 0
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=list(bm.edges), offset=bevel, segments=seg, profile=0.5, affect="EDGES",
                        clamp_overlap=True)
    bm.normal_update()
    for key, hollow in sorted((recess or {}).items()):
        border, depth, rmat = hollow[:3]
        frame = hollow[3] if len(hollow) > 3 else None
        f = _face_towards(bm, DIRS[key])
        if f is None:
            continue
        for m in (rmat, frame):
            if m is not None and m not in mats:
                mats.append(m)
        walls = bmesh.ops.inset_individual(bm, faces=[f], thickness=border, depth=-depth, use_even_offset=True)
        f.material_index = mats.index(rmat)
        if frame is not None:
            for w in walls["faces"]:
                w.material_index = mats.index(frame)
        bm.normal_update()
    for key in drop:
        d = Vector(DIRS[key])
        bmesh.ops.delete(bm, geom=[f for f in bm.faces if f.normal.dot(d) > 0.99], context="FACES_ONLY")
    return from_bmesh(bm, mats, smooth).moved(at, rot)


def panel(w, h, at=(0, 0, 0), mat="white", rot=None):
    """A flat w x h rectangle facing +z: stripes, tiles and glazing bars laid on a surface."""
    verts = [(-w / 2, -h / 2, 0), (w / 2, -h / 2, 0), (w / 2, h / 2, 0), (-w / 2, h / 2, 0)]
    return Part(verts, [(0, 1, 2, 3)], [mat], False).moved(at, rot)


def cylinder(radius, height, at=(0, 0, 0), mat="white", n=16, axis="y", radius2=None, bevel=0.0, seg=1, rot=None,
             smooth=True, caps=True):
    """A cylinder (a cone when radius2 differs) along axis, centred at `at`."""
    bm = bmesh.new()
    r2 = radius if radius2 is None else radius2
    bmesh.ops.create_cone(bm, cap_ends=caps, cap_tris=False, segments=n, radius1=radius, radius2=r2, depth=height)
    if bevel > 0:
        rims = [e for e in bm.edges if len(e.link_faces) == 2 and abs(e.link_faces[0].normal.z) > 0.9 or
                len(e.link_faces) == 2 and abs(e.link_faces[1].normal.z) > 0.9]
        bmesh.ops.bevel(bm, geom=rims, offset=bevel, segments=seg, profile=0.5, affect="EDGES", clamp_overlap=True)
    for f in bm.faces:
        f.material_index = 0
    part = from_bmesh(bm, [mat], smooth)
    turn = {"y": Euler((math.radians(-90), 0, 0)), "x": Euler((0, math.radians(90), 0)), "z": Euler((0, 0, 0))}[axis]
    part = part.transformed(turn.to_matrix().to_4x4())
    return part.moved(at, rot)


def cone(radius, height, at=(0, 0, 0), mat="white", n=12, axis="y", top=0.0, **kw):
    """A cone standing on its base; `at` is the middle of its height, as the game's cone primitive."""
    return cylinder(radius, height, at, mat, n=n, axis=axis, radius2=top, **kw)


def sphere(radii, at=(0, 0, 0), mat="white", subdiv=2, jitter=0.0, seed=0, smooth=False, rot=None, flat_base=None):
    """An ellipsoid from an icosphere; jitter moves each corner by a seeded amount (rocks, crowns).
    flat_base: corners below this fraction of the height are pressed onto it (a rock sits flat)."""
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdiv, radius=1.0)
    rng = random.Random(seed)
    # Corners get their jitter in order of position, not of creation, so the shape is the seed's alone.
    order = sorted(bm.verts, key=lambda v: (round(v.co.x, 5), round(v.co.y, 5), round(v.co.z, 5)))
    for v in order:
        k = 1.0 + (rng.uniform(-jitter, jitter) if jitter else 0.0)
        x, y, z = v.co.x * k * radii[0], v.co.z * k * radii[1], -v.co.y * k * radii[2]
        if flat_base is not None and y < -flat_base * radii[1]:
            y = -flat_base * radii[1]
        v.co = Vector((x, y, z))
    for f in bm.faces:
        f.material_index = 0
    return from_bmesh(bm, [mat], smooth).moved(at, rot)


def prism(points, depth, at=(0, 0, 0), mat="white", rot=None, axis="z", bevel=0.0, seg=1, smooth=True):
    """A flat outline (x, y points, counter-clockwise) pushed out depth along z: arrows, gables."""
    bm = bmesh.new()
    front = [bm.verts.new((x, y, depth / 2)) for x, y in points]
    back = [bm.verts.new((x, y, -depth / 2)) for x, y in points]
    bm.faces.new(front)
    bm.faces.new(list(reversed(back)))
    n = len(points)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new([back[i], back[j], front[j], front[i]])
    bm.normal_update()
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=list(bm.edges), offset=bevel, segments=seg, profile=0.5, affect="EDGES",
                        clamp_overlap=True)
    for f in bm.faces:
        f.material_index = 0
    part = from_bmesh(bm, [mat], smooth)
    if axis == "x":
        part = part.transformed(Euler((0, math.radians(90), 0)).to_matrix().to_4x4())
    return part.moved(at, rot)


def lathe(profile, at=(0, 0, 0), mat="white", n=16, axis="y", rot=None, smooth=True, mats=None):
    """A shape turned around axis from (radius, height) points: pots, hats, tyres. The outside is on
    the right of the profile's direction (a profile rising at a positive radius faces outwards).
    mats: one material per band between successive points."""
    verts, faces, names = [], [], []
    k = len(profile)
    for i in range(n):
        a = 2 * math.pi * i / n
        for r, h in profile:
            verts.append((r * math.cos(a), h, -r * math.sin(a)))
    for i in range(n):
        i2 = (i + 1) % n
        for j in range(k - 1):
            q = (i * k + j, i2 * k + j, i2 * k + j + 1, i * k + j + 1)
            faces.append(q)
            names.append(mats[j] if mats else mat)
    # Closed ends where the profile starts or ends off the axis.
    # A ring in turning order faces +y (up): the first end is closed facing down, the last facing up.
    if profile[0][0] > 1e-6:
        faces.append(tuple(i * k for i in reversed(range(n))))
        names.append(mats[0] if mats else mat)
    if profile[-1][0] > 1e-6:
        faces.append(tuple(i * k + k - 1 for i in range(n)))
        names.append(mats[-1] if mats else mat)
    part = Part(verts, faces, names, smooth)
    turn = {"y": Matrix.Identity(4), "x": Euler((0, 0, math.radians(-90))).to_matrix().to_4x4(),
            "z": Euler((math.radians(90), 0, 0)).to_matrix().to_4x4()}[axis]
    return part.transformed(turn).moved(at, rot)


class Node:
    """One glTF node: a name the game finds it by, its origin, and its parts around that origin."""

    def __init__(self, name, at=(0, 0, 0), recolour=None):
        self.name = name
        self.at = tuple(at)
        self.parts = []
        # {palette name: palette name}: the same shape painted otherwise (a colour variant).
        self.recolour = dict(recolour or {})

    def add(self, *parts):
        for p in parts:
            if isinstance(p, (list, tuple)):
                self.add(*p)
            else:
                self.parts.append(p)
        return self


class Model:
    """What one .glb holds. ground: a floor at y = 0 darkens the shade of what stands on it."""

    def __init__(self, path, nodes, ground=True, ao_distance=1.0, ao_strength=0.6):
        self.path = path
        self.nodes = nodes
        self.ground = ground
        self.ao_distance = ao_distance
        self.ao_strength = ao_strength


def _object_from(part, name):
    import bpy
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(part.verts, [], part.faces)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def cut(part, cutters):
    """part with every cutter taken away (wheel arches, door gaps), by Blender's exact boolean.
    The faces keep part's material where they came from it and take the cutter's on the cut."""
    import bpy
    from . import materials
    mats = sorted(set(part.mats) | {m for c in cutters for m in c.mats})
    base = _object_from(part, "_cut_base")
    for m in mats:
        base.data.materials.append(materials.material(m))
    for i, m in enumerate(part.mats):
        base.data.polygons[i].material_index = mats.index(m)
    tools = []
    for k, c in enumerate(cutters):
        t = _object_from(c, "_cut_tool%d" % k)
        for m in mats:
            t.data.materials.append(materials.material(m))
        for i, m in enumerate(c.mats):
            t.data.polygons[i].material_index = mats.index(m)
        mod = base.modifiers.new("cut%d" % k, "BOOLEAN")
        mod.operation = "DIFFERENCE"
        mod.solver = "EXACT"
        mod.object = t
        mod.material_mode = "TRANSFER"
        tools.append(t)
    dg = bpy.context.evaluated_depsgraph_get()
    ev = base.evaluated_get(dg)
    me = ev.to_mesh()
    verts = [tuple(v.co) for v in me.vertices]
    faces = [tuple(p.vertices) for p in me.polygons]
    names = [ev.material_slots[p.material_index].material.name for p in me.polygons]
    ev.to_mesh_clear()
    for o in [base] + tools:
        m = o.data
        bpy.data.objects.remove(o)
        bpy.data.meshes.remove(m)
    return Part(verts, faces, names, part.smooth)
