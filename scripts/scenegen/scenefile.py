# The one writer of scene and prefab files: a stable layout, and numbers as short as they can be
# while the engine (which reads every number as a 32-bit float) still reads the same value.
import json
import os
import struct

# Where generated files go: the checkout's assets/, or SCENEGEN_OUT when the check writes them
# beside the committed ones to compare.
ASSETS = os.environ.get("SCENEGEN_OUT") or os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
WIDTH = 110  # a value that fits in this many columns stays on one line


def _f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def number(v):
    """The shortest text that reads back as the same float32; an integer-valued float keeps '.0'."""
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    target = _f32(v)
    for digits in range(1, 18):
        text = "%.*g" % (digits, target)
        if _f32(float(text)) == target:
            break
    if not any(c in text for c in ".en"):
        text += ".0"
    return text


def one_line(v):
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + one_line(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ", ".join(one_line(x) for x in v) + "]"
    if isinstance(v, (int, float)):
        return number(v)
    return json.dumps(v, ensure_ascii=False)


def dumps(v, indent=0):
    """Small dicts and number lists on one line, larger values nested two spaces a level."""
    one = one_line(v)
    if len(one) + indent <= WIDTH or not isinstance(v, (dict, list)) or not v:
        return one
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(x, indent + 2) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(x, indent + 2) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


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
