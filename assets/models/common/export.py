# A Model becomes a .glb the same way every time: every mesh rebuilt in one canonical order (corners
# by position, faces by material and corners, each face starting at its lowest corner), the shade
# baked into COLOR_0 by rays cast in that order, and the exporter run with fixed settings. Blender's
# operators may leave elements in memory order; nothing of that order reaches the file.
import math
import os

import bpy
from mathutils import Vector
from mathutils.bvhtree import BVHTree

from . import materials

DIGITS = 5  # corners closer than 10 micrometres are one corner
# Faces meeting flatter than this shade as one surface: a one-step bevel (45 degrees) reads as a
# rounded edge and shares its corners, a box's own 90-degree edges stay crisp.
SMOOTH_ANGLE = 50


def to_blender(p):
    """The game's axes (x right, y up, z forward) to Blender's, so that the exporter's +Y-up glTF
    holds the game's model facing +Z with x mirrored, which the loader mirrors back."""
    return (-p[0], -p[2], p[1])


def _canonical(verts, faces, mats, order_key):
    """verts [(x, y, z)], faces [tuple], mats [name]: deduplicated and sorted."""
    keys = [tuple(round(c, DIGITS) + 0.0 for c in v) for v in verts]
    uniq = sorted(set(zip(keys, order_key)))
    index = {k: i for i, k in enumerate(uniq)}
    remap = [index[(k, o)] for k, o in zip(keys, order_key)]
    out, seen = [], set()
    for f, m in zip(faces, mats):
        g = []
        for i in f:
            j = remap[i]
            if not g or g[-1] != j:
                g.append(j)
        while len(g) > 1 and g[0] == g[-1]:
            g.pop()
        if len(set(g)) != len(g) or len(g) < 3:
            continue  # collapsed by the merge
        s = g.index(min(g))
        g = tuple(g[s:] + g[:s])
        key = (tuple(sorted(g)), m)
        if key in seen:
            continue
        seen.add(key)
        out.append((m, g))
    out.sort()
    return [k for k, _ in uniq], [g for _, g in out], [m for m, _ in out], [o for _, o in uniq]


def _node_mesh(node):
    """The node's parts as one canonical mesh in Blender's axes."""
    verts, faces, mats, groups = [], [], [], []
    for seq, part in enumerate(node.parts):
        # A corner is shared only by faces of one colour: the colour goes to the file per corner
        # of the mesh (per point), since Blender 3.4's exporter misreads colours kept per face corner.
        local = {}
        for f, m in zip(part.faces, part.mats):
            key = "%s|%d" % (m, 1 if part.smooth else 0)
            g = []
            for i in f:
                if (i, key) not in local:
                    local[(i, key)] = len(verts)
                    verts.append(to_blender(part.verts[i]))
                    groups.append((seq, key))
                g.append(local[(i, key)])
            # The axis change mirrors, so each face's corners go the other way round to keep facing out.
            faces.append(tuple(reversed(g)))
            mats.append(key)
    # Every helper winds its faces outwards (the open pieces laid on walls included), so the order
    # is kept as built: no guessing of an outside, which a flat or open piece does not have.
    return _canonical(verts, faces, mats, groups)[:3]


def _hemisphere(n=32):
    """Fixed directions over the upper half of the unit sphere, denser towards the pole
    (cosine-weighted), so each ray counts as much as the light it stands for."""
    out = []
    golden = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        u = (i + 0.5) / n
        r = math.sqrt(u)
        a = i * golden
        out.append(Vector((r * math.cos(a), r * math.sin(a), math.sqrt(max(0.0, 1 - u)))))
    return out


def _frame(nrm):
    t = Vector((1, 0, 0)) if abs(nrm.x) < 0.9 else Vector((0, 1, 0))
    b1 = nrm.cross(t).normalized()
    b2 = nrm.cross(b1)
    return b1, b2


def bake_ao(model, meshes, targets):
    """The share of the sky each corner of targets sees past meshes (within ao_distance), into a
    COLOR_0 per corner. A mesh used by several nodes is shaded where its first node stands. A
    target that recolours another (a building's colour variant, the same shape in other paints)
    takes that one's shade: it is neither cast again nor in the way of the rays."""
    allv, allf = [], []
    twins = {id(t[1]) for t in targets if t[3] is not None}
    for obj, me in meshes:
        if id(me) in twins:
            continue
        base = len(allv)
        w = obj.matrix_world
        allv += [tuple(w @ v.co) for v in me.vertices]
        allf += [tuple(base + i for i in p.vertices) for p in me.polygons]
    if model.ground:
        g = 1000.0
        base = len(allv)
        allv += [(-g, -g, -0.002), (g, -g, -0.002), (g, g, -0.002), (-g, g, -0.002)]
        allf.append((base, base + 1, base + 2, base + 3))
    tree = BVHTree.FromPolygons(allv, allf, epsilon=0.0)
    dirs = _hemisphere()
    dist = model.ao_distance
    shades = {}
    for obj, me, colours, twin_of in targets:
        if twin_of is not None:
            shade = shades[id(twin_of)]
            _paint(me, colours, shade)
            continue
        w = obj.matrix_world
        rot = w.to_3x3()
        shade = []
        for v in me.vertices:
            p = w @ v.co
            nrm = (rot @ v.normal).normalized()
            b1, b2 = _frame(nrm)
            start = p + nrm * 0.004
            hit = 0
            for d in dirs:
                ray = b1 * d.x + b2 * d.y + nrm * d.z
                loc, _, _, _ = tree.ray_cast(start, ray, dist)
                if loc is not None:
                    hit += 1
            shade.append(1.0 - model.ao_strength * hit / len(dirs))
        shades[id(me)] = shade
        _paint(me, colours, shade)


def _paint(me, colours, shade):
    """COLOR_0 of me: each face's colour times the shade of its corners."""
    layer = me.color_attributes.new(name="Col", type="BYTE_COLOR", domain="POINT")
    colour_of = [None] * len(me.vertices)
    for poly, c in zip(me.polygons, colours):
        for vi in poly.vertices:
            colour_of[vi] = c
    for vi, s in enumerate(shade):
        c = colour_of[vi] or (1.0, 1.0, 1.0)
        layer.data[vi].color = (c[0] * s, c[1] * s, c[2] * s, 1.0)


def clear_scene():
    for o in list(bpy.data.objects):
        bpy.data.objects.remove(o)
    for coll in (bpy.data.meshes, bpy.data.materials, bpy.data.images, bpy.data.textures, bpy.data.cameras):
        for d in list(coll):
            if getattr(d, "type", None) != "RENDER_RESULT":
                coll.remove(d)
    materials.reset()


def build(model):
    """The model's objects in the empty scene; returns [(object, mesh)].
    Every mesh has one plain white material and carries its colours in COLOR_0 (each face's palette
    colour times its baked shade): one draw per node however many colours it shows."""
    out, shade, made, shapes = [], [], {}, {}
    paint = materials.paint()
    for node in model.nodes:
        v, f, m = _node_mesh(node)
        shape = (tuple(v), tuple(f), tuple(m))
        recolour = tuple(sorted(node.recolour.items()))
        key = (shape, recolour)
        if key in made:
            # The same shape again (the wheels): one mesh in the file, used by each node.
            obj = bpy.data.objects.new(node.name, made[key])
            obj.location = to_blender(node.at)
            bpy.context.scene.collection.objects.link(obj)
            out.append((obj, made[key]))
            continue
        me = bpy.data.meshes.new(node.name)
        made[key] = me
        me.from_pydata(v, [], f)
        me.materials.append(paint)
        colours = []
        for poly, name in zip(me.polygons, m):
            poly.material_index = 0
            poly.use_smooth = name.endswith("|1")
            base = name.split("|")[0]
            colours.append(materials.linear(node.recolour.get(base, base)))
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(SMOOTH_ANGLE)
        me.update()
        obj = bpy.data.objects.new(node.name, me)
        obj.location = to_blender(node.at)
        bpy.context.scene.collection.objects.link(obj)
        out.append((obj, me))
        # The same shape in other colours is another mesh (its COLOR_0 differs) that shares the
        # first one's shade; the export then stores the corners both have only once.
        shade.append((obj, me, colours, shapes.get(shape)))
        shapes.setdefault(shape, me)
    bpy.context.view_layer.update()
    bake_ao(model, out, shade)
    return out


def triangles(meshes):
    total = 0
    for _, me in meshes:  # every node counts, shared meshes once per node as they are drawn
        me.calc_loop_triangles()
        total += len(me.loop_triangles)
    return total


def export(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path, check_existing=False, export_format="GLB", export_copyright="",
        export_image_format="AUTO", export_texcoords=True, export_normals=True, export_tangents=False,
        export_materials="EXPORT", export_colors=True, use_mesh_edges=False, use_mesh_vertices=False,
        export_cameras=False, use_selection=False, use_visible=False, use_renderable=False,
        use_active_collection=False, export_extras=False, export_yup=True, export_apply=False,
        export_animations=False, export_skins=False, export_morph=False, export_lights=False,
        export_draco_mesh_compression_enable=False, will_save_settings=False)
    _narrow_colours(path)


def _narrow_colours(path):
    """Rewrites the .glb with COLOR_0 as normalised bytes instead of the exporter's 16-bit values:
    the baked shade and palette colours need no more, and each corner is 4 bytes smaller."""
    import json
    import struct
    data = open(path, "rb").read()
    magic, version, _ = struct.unpack_from("<III", data, 0)
    jlen, jtype = struct.unpack_from("<II", data, 12)
    doc = json.loads(data[20:20 + jlen])
    blen, btype = struct.unpack_from("<II", data, 20 + jlen)
    binary = data[28 + jlen:28 + jlen + blen]
    colours = set()
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            if "COLOR_0" in prim["attributes"]:
                colours.add(prim["attributes"]["COLOR_0"])
    narrow_views = {}
    for i in sorted(colours):
        acc = doc["accessors"][i]
        if acc["componentType"] == 5123 and acc.get("byteOffset", 0) == 0:
            narrow_views[acc["bufferView"]] = acc
    users = {}
    for i, acc in enumerate(doc["accessors"]):
        users.setdefault(acc.get("bufferView"), []).append(i)
    out = bytearray()
    # A view whose bytes and kind another view already holds is stored once: the colour variants
    # of a building share their corners, normals and triangles and differ only in COLOR_0.
    kept, views, new_index = {}, [], {}
    for v, view in enumerate(doc["bufferViews"]):
        start = view.get("byteOffset", 0)
        chunk = binary[start:start + view["byteLength"]]
        if v in narrow_views and all(u in colours for u in users.get(v, [])):
            values = struct.unpack("<%dH" % (len(chunk) // 2), chunk)
            chunk = bytes((x + 128) // 257 for x in values)
            for u in users[v]:
                doc["accessors"][u]["componentType"] = 5121
        view.pop("byteStride", None) if v in narrow_views else None
        same = (bytes(chunk), view.get("target"), view.get("byteStride"), view.get("buffer", 0))
        if same in kept:
            new_index[v] = kept[same]
            continue
        while len(out) % 4:
            out.append(0)
        view["byteOffset"] = len(out)
        view["byteLength"] = len(chunk)
        out += chunk
        kept[same] = new_index[v] = len(views)
        views.append(view)
    doc["bufferViews"] = views
    for acc in doc["accessors"]:
        if "bufferView" in acc:
            acc["bufferView"] = new_index[acc["bufferView"]]
    for img in doc.get("images", []):
        if "bufferView" in img:
            img["bufferView"] = new_index[img["bufferView"]]
    while len(out) % 4:
        out.append(0)
    doc["buffers"][0]["byteLength"] = len(out)
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    total = 12 + 8 + len(text) + 8 + len(out)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", magic, version, total))
        f.write(struct.pack("<II", len(text), jtype))
        f.write(text)
        f.write(struct.pack("<II", len(out), btype))
        f.write(out)
