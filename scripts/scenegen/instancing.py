# Turns repeated objects of a scene into instances of one prefab, so that a scene file writes each
# shape once. The engine's loader must give back exactly the objects written out before:
#  - the prefab's root takes the instance's id and fields; the other objects become
#    "instance.inner" and take the overrides written for their inner id;
#  - an inner object whose name was its own id loads with the name "instance.inner" (the loader's
#    rule for unnamed objects); every other name is kept;
#  - a field in the prefab holds the value most instances have, and only when every instance has
#    the field (an override can change or add a field, never remove one);
#  - "#id" references to an inner object, from anywhere in the scene, are rewritten to the
#    "#instance.inner" the loader resolves.
import json
import re

STRUCTURE = ("id", "children", "parent")


def _key(v):
    return json.dumps(v, sort_keys=True)


def _walk(objects):
    for o in objects:
        yield o
        yield from _walk(o.get("children", []))


def _has_prefab(o):
    return any("prefab" in x for x in _walk([o]))


def _flatten(root):
    """The subtree in file order as (object, parent position); the root's parent is None."""
    out = []

    def visit(o, parent):
        out.append((o, parent))
        me = len(out) - 1
        for c in o.get("children", []):
            visit(c, me)

    visit(root, None)
    return out


def _data(o):
    return {k: v for k, v in o.items() if k not in STRUCTURE}


def _common(values):
    """The template of a list of dicts: each key every dict has, with the most frequent value;
    dicts nested under a key merge key by key (as the loader's overrides do), except clips."""
    out = {}
    for k in values[0]:
        if not all(k in v for v in values):
            continue
        vs = [v[k] for v in values]
        if all(isinstance(x, dict) for x in vs) and k != "clips":
            out[k] = _common(vs)
            continue
        counts = {}
        for x in vs:
            counts.setdefault(_key(x), [0, x])[0] += 1
        out[k] = max(counts.values(), key=lambda c: c[0])[1]
    return out


def _diff(template, value):
    """What an override must hold to turn `template` into `value`."""
    out = {}
    for k, v in value.items():
        if k not in template:
            out[k] = v
        elif isinstance(v, dict) and isinstance(template[k], dict) and k != "clips":
            d = _diff(template[k], v)
            if d:
                out[k] = d
        elif _key(v) != _key(template[k]):
            out[k] = v
    return out


def _refs(v, fn):
    """Applies fn to every "#id" string in a JSON value."""
    if isinstance(v, str):
        return fn(v) if v.startswith("#") else v
    if isinstance(v, list):
        return [_refs(x, fn) for x in v]
    if isinstance(v, dict):
        return {k: _refs(x, fn) for k, x in v.items()}
    return v


def _inner_ids(flats):
    """Inner ids by position: the old id without the instance's id in front, the old id when every
    instance has the same one (objects shared between scenes), the name (numbered when it repeats),
    or partN."""
    first = flats[0]
    root_id = first[0][0]["id"]
    ids = ["root"]
    names = [o.get("name") for o, _ in first[1:]]
    for i, (o, _) in enumerate(first[1:], 1):
        oid, name = o["id"], o.get("name")
        if oid.startswith(root_id) and len(oid) > len(root_id):
            cand = oid[len(root_id):].lstrip("_")
        elif all(f[i][0]["id"] == oid for f in flats):
            cand = oid
        elif name and names.count(name) == 1:
            cand = name
        elif name:
            cand = "%s%d" % (name, names[:i].count(name))  # edge1, edge2
        else:
            cand = "part%d" % i
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", cand) or cand in ids:
            cand = "part%d" % i
        ids.append(cand)
    return ids


def instance(docs, prefab, match):
    """Replaces every object of `docs` (scene documents, changed in place) that `match(obj)` accepts
    by an instance of `prefab` ("prefabs/x.json"). Returns the prefab document, or None when
    fewer than two objects match the same shape."""
    found = []  # (doc, list holding the object, index in it)

    def visit(doc, objects):
        for i, o in enumerate(objects):
            if match(o) and not _has_prefab(o):
                found.append((doc, objects, i))
            else:
                visit(doc, o.get("children", []))

    for d in docs:
        visit(d, d["objects"])
    if not found:
        return None
    flats = [_flatten(objs[i]) for _, objs, i in found]
    shape = [p for _, p in flats[0]]
    if any([p for _, p in f] != shape for f in flats):
        raise ValueError("%s: the objects matched for it differ in shape" % prefab)
    if len(found) < 2:
        return None
    ids = _inner_ids(flats)
    # Per position: a name that followed the object's id everywhere follows the instance's id now.
    def follows_id(f, n):
        o = f[n][0]
        return o.get("name", o["id"]) == o["id"] and o["id"] in (f[0][0]["id"] + ids[n], f[0][0]["id"] + "_" + ids[n])

    id_named = [all(follows_id(f, n) for f in flats) for n in range(len(shape))]
    id_named[0] = False
    renames = {id(d): {} for d in docs}  # per scene: old id -> the instance's inner id, for references
    for f, (doc, _, _) in zip(flats, found):
        for n, (o, _) in enumerate(f[1:], 1):
            renames[id(doc)][o["id"]] = f[0][0]["id"] + "." + ids[n]

    def local(f):
        # An inner object's data with references inside the instance made local.
        own = {o["id"]: ids[n] for n, (o, _) in enumerate(f) if n > 0}

        def ref(r):
            if r[1:] in own:
                return "#" + own[r[1:]]
            if r[1:] in ids[1:]:
                raise ValueError("%s: #%s would resolve to an object inside the instance" % (prefab, r[1:]))
            return r

        out = []
        for n, (o, _) in enumerate(f):
            d = _data(o)
            if id_named[n]:
                d.pop("name", None)
            elif n > 0 and "name" not in d:
                d["name"] = o["id"]
            out.append(_refs(d, ref))
        return out

    datas = [local(f) for f in flats]
    templates = [_common([d[n] for d in datas]) for n in range(len(shape))]
    for f, d, (doc, objs, i) in zip(flats, datas, found):
        root = f[0][0]
        inst = {"id": root["id"], "prefab": prefab}
        if "parent" in root:
            inst["parent"] = root["parent"]
        inst.update(_diff(templates[0], d[0]))
        overrides = {}
        for n in range(1, len(shape)):
            o = _diff(templates[n], d[n])
            if o:
                overrides[ids[n]] = o
        if overrides:
            inst["overrides"] = overrides
        objs[i] = inst
    for doc in docs:
        names = renames[id(doc)]
        doc["objects"] = _refs(doc["objects"], lambda r: "#" + names[r[1:]] if r[1:] in names else r)
    objects = []
    for n, t in enumerate(templates):
        o = {"id": ids[n]}
        if shape[n] not in (None, 0):
            o["parent"] = "#" + ids[shape[n]]
        o.update(t)
        objects.append(o)
    return {"objects": objects}


def named(pattern, component=None):
    """Matches objects whose name is `pattern` as a whole (a regular expression) and, if given,
    that carry `component`."""
    rx = re.compile(pattern)
    return lambda o: bool(rx.fullmatch(o.get("name", o["id"]))) and (
        component is None or component in o.get("components", {}))


def write_instanced(rel, doc, rules, write):
    """Writes the scene `rel` with the objects each rule matches as instances of its prefab, and
    the prefabs. `rules` are (prefab, match) pairs, applied in order."""
    for prefab, match in rules:
        p = instance([doc], prefab, match)
        if p:
            write(prefab, p)
    write(rel, doc)
