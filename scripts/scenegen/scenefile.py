# The one writer of scene and prefab files: one object a line, and numbers as short as they can be
# while the engine (which reads every number as a 32-bit float) still reads the same value.
import json
import os
import struct

# Where generated files go: the checkout's assets/, or SCENEGEN_OUT when the check writes them
# beside the committed ones to compare.
ASSETS = os.environ.get("SCENEGEN_OUT") or os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))


def _f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def number(v):
    """The shortest text that reads back as the same float32; a float stays a float (420.0)."""
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    target = _f32(v)
    for digits in range(1, 18):
        shortest = float("%.*g" % (digits, target))
        if _f32(shortest) == target:
            return repr(shortest)  # 420.0 rather than 4.2e+02
    return repr(target)


def one_line(v):
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + one_line(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ", ".join(one_line(x) for x in v) + "]"
    if isinstance(v, (int, float)):
        return number(v)
    return json.dumps(v, ensure_ascii=False)


def _object_lines(o, indent):
    # One scene object a line; its children follow, indented, so that a diff names the objects.
    pad = " " * indent
    kids = o.get("children")
    if not kids:
        return [pad + one_line(o)]
    head = one_line({k: v for k, v in o.items() if k != "children"})
    lines = [pad + head[:-1] + (", " if len(head) > 2 else "") + '"children": [']
    for i, k in enumerate(kids):
        sub = _object_lines(k, indent + 2)
        if i + 1 < len(kids):
            sub[-1] += ","
        lines += sub
    lines.append(pad + "]}")
    return lines


def dumps(doc):
    """A scene or prefab document: {"objects": [...]} with one object a line."""
    lines = ['{"objects": [']
    objs = doc["objects"]
    for i, o in enumerate(objs):
        sub = _object_lines(o, 2)
        if i + 1 < len(objs):
            sub[-1] += ","
        lines += sub
    extra = {k: v for k, v in doc.items() if k != "objects"}
    tail = one_line(extra)[1:-1]
    lines.append("]" + (", " + tail if tail else "") + "}")
    return "\n".join(lines)


def tidy(v):
    """Rounds generated coordinates to millimetres; whole numbers become integers."""
    if isinstance(v, float):
        r = round(v, 3)
        return int(r) if r == int(r) else r
    if isinstance(v, list):
        return [tidy(x) for x in v]
    if isinstance(v, dict):
        return {k: tidy(x) for k, x in v.items()}
    return v


def write(rel, doc):
    """Writes one file under the assets folder; `rel` is relative to it (scenes/x.json)."""
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(doc) + "\n")
