# Helpers that build scene objects as plain dicts: interface parts and simple shapes.
from scenefile import tidy, write

# Palette
NAVY = [0.07, 0.10, 0.16, 0.94]
NAVY2 = [0.12, 0.17, 0.26, 1]
# The one card of every panel in every mode. Opaque: a card hides what lies under it (with
# colours blended in linear light, even a few per cent of a white text below would show).
PANEL = [0.10, 0.13, 0.20, 1.0]
ORANGE = [1.0, 0.60, 0.12, 1]
GREEN = [0.20, 0.68, 0.34, 1]
RED = [0.84, 0.24, 0.20, 1]
BLUE = [0.18, 0.46, 0.86, 1]
GREY = [0.32, 0.36, 0.44, 1]
WHITE = [1, 1, 1, 1]
GOLD = [1.0, 0.80, 0.20, 1]
DIM = [0.75, 0.80, 0.88, 1]
SHADE = [0, 0, 0, 0.55]


def obj(id, name=None, comps=None, children=None, active=True, tag=None, pos=None, rot=None, scale=None, **extra):
    o = {"id": id, "name": name or id}
    if tag: o["tag"] = tag
    if not active: o["active"] = False
    if pos is not None: o["position"] = pos
    if rot is not None: o["rotation"] = rot
    if scale is not None: o["scale"] = scale
    if comps: o["components"] = comps
    if children: o["children"] = children
    o.update(extra)
    return o


def rt(anchor, rect):
    return {"RectTransform": {"anchor": anchor, "rect": rect}}


def at(x, y, w, h, ax=0.5, ay=0.5):
    """A w x h element whose centre sits x, y from the anchor point (ax, ay)."""
    return rt([ax, ay, ax, ay], [x, y, w, h])


FULL = rt([0, 0, 1, 1], [0, 0, 0, 0])


def touch(layout, on_touch):
    """A layout with another place on a touch screen (TouchLayout): both as at() or rt() make them.
    A touch screen draws no text below its least size and grows controls to a finger's, so a
    box sized for the desktop's small text can be too small there."""
    return {**layout, "TouchLayout": dict(on_touch["RectTransform"])}


def image(color, shape="rect", raycast=True):
    d = {"color": color, "shape": shape}
    if not raycast: d["raycastTarget"] = False
    return {"Image": d}


def text(t, size=32, color=WHITE, bold=False, align=1):
    d = {"text": t, "fontSize": size, "color": color}
    if bold: d["bold"] = True
    if align != 1: d["align"] = align
    return {"Text": d}


def label(id, t, layout, size=32, color=WHITE, bold=False, align=1, name=None, active=True):
    return obj(id, name, {**layout, **text(t, size, color, bold, align)}, active=active)


def panel(id, layout, color=PANEL, shape="round", children=None, active=True, name=None, raycast=True, extra=None):
    c = {**layout, **image(color, shape, raycast)}
    if extra: c.update(extra)
    return obj(id, name, c, children, active=active)


def click(target, cls, op, arg=None):
    b = {"target": "#" + target, "class": cls, "op": op}
    if arg is not None: b["arg"] = arg
    return b


def button(id, caption, layout, actions, color=GREEN, size=34, name=None, active=True, interactable=True,
           shape="round", children=None, caption_color=WHITE):
    comps = {**layout, **image(color, shape), "Button": {"onClick": actions}}
    if not interactable: comps["Button"]["interactable"] = False
    kids = []
    if caption is not None:
        kids.append(label(id + "Label", caption, FULL, size, caption_color, True, name="Label"))
    kids += children or []
    return obj(id, name, comps, kids, active=active)


def shortcut(button_obj, keys):
    """Gives a button the keys that press it while it can be reached: "back", "pause"."""
    button_obj["components"]["Button"]["shortcut"] = keys
    return button_obj


def preferred(button_obj):
    """The button a screen's key highlight starts on: the safe answer of a question."""
    button_obj["components"]["Button"]["preferred"] = True
    return button_obj


def hud_control(button_obj):
    """A control beside the road (pause, menu): the keys reach it, but no highlight starts on it."""
    button_obj["components"]["Button"]["hudControl"] = True
    return button_obj


def icon_button(id, icon, layout, actions, color=NAVY2, name=None, active=True, icon_color=WHITE, pad=22):
    comps = {**layout, **image(color, "round"), "Button": {"onClick": actions}}
    kids = [obj(id + "Icon", "Icon", {**rt([0, 0, 1, 1], [0, 0, -pad, -pad]), **image(icon_color, "icon:" + icon, False)})]
    return obj(id, name, comps, kids, active=active)


def loading(id="loading"):
    return panel(id, FULL, [0.05, 0.07, 0.11, 1], "rect", active=False, name="LoadImage", children=[
        label(id + "Title", "LOADING", at(0, -20, 600, 90), 64, ORANGE, True),
        label(id + "Hint", "Tie down your cargo and drive gently over the bumps.", at(0, 60, 900, 40), 26, DIM),
        panel(id + "Bar", at(0, 120, 420, 14), GREY, "round", raycast=False, children=[
            panel(id + "Fill", rt([0, 0, 0.7, 1], [0, 0, 0, 0]), ORANGE, "round", raycast=False)]),
    ])


def mesh(primitive, color, size=None, offset=None, shadows=True):
    d = {"primitive": primitive, "color": color}
    if size is not None: d["size"] = size
    if offset is not None: d["offset"] = offset
    if not shadows: d["castShadows"] = False
    return {"MeshRenderer": d}


def model(path, node=None, size=None, shadows=True):
    """A MeshRenderer drawing a model of assets/models (see assets/models/README.md): its own
    metres at size 1, or the unit-box models stretched to the primitive's size they replace."""
    d = {"model": "models/" + path}
    if node is not None: d["node"] = node
    if size is not None: d["size"] = size
    if not shadows: d["castShadows"] = False
    return {"MeshRenderer": d}


def part(id, primitive, color, pos, size, rot=None, name=None, extra=None, active=True, tag=None):
    c = mesh(primitive, color, size)
    if extra: c.update(extra)
    return obj(id, name, c, pos=pos, rot=rot, active=active, tag=tag)
