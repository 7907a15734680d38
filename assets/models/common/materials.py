# Colours are written as the game writes them (display values, as in the scene files); the glTF file
# holds linear factors, so each is converted once here and the loader converts them back.
import bpy


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


# name: (display colour, roughness)
PALETTE = {
    "glass": ((0.16, 0.22, 0.32), 0.15),
    "dark": ((0.13, 0.13, 0.15), 0.7),
    "rubber": ((0.10, 0.10, 0.11), 0.9),
    "chrome": ((0.82, 0.84, 0.87), 0.25),
    "rim": ((0.78, 0.80, 0.84), 0.35),
    "lamp": ((1.0, 0.96, 0.78), 0.2),
    "tail": ((0.86, 0.10, 0.08), 0.3),
    "amber": ((1.0, 0.62, 0.10), 0.3),
    "wood": ((0.55, 0.38, 0.22), 0.8),
    "darkwood": ((0.36, 0.24, 0.14), 0.85),
    "bark": ((0.38, 0.26, 0.16), 0.9),
    "cardboard": ((0.76, 0.58, 0.36), 0.9),
    "tape": ((0.90, 0.80, 0.60), 0.6),
    "white": ((0.95, 0.95, 0.95), 0.6),
    "black": ((0.08, 0.08, 0.08), 0.6),
    "gold": ((1.0, 0.80, 0.20), 0.3),
    "concrete": ((0.62, 0.60, 0.56), 0.9),
    "stone": ((0.50, 0.50, 0.52), 0.9),
    "metal": ((0.32, 0.33, 0.36), 0.5),
    "skin": ((0.96, 0.78, 0.64), 0.7),
    "snow": ((0.96, 0.97, 1.0), 0.8),
}

_cache = {}


def reset():
    _cache.clear()


def material(name, color=None, roughness=None):
    """The material called name: a palette entry, or a colour given here under a name of its own."""
    if name in _cache:
        return _cache[name]
    if color is None:
        color, rough = PALETTE[name]
    else:
        rough = PALETTE.get(name, (None, 0.6))[1]
    if roughness is not None:
        rough = roughness
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = tuple(srgb_to_linear(c) for c in color[:3]) + (1.0,)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = 0.0
    # The defaults of the glTF exporter, so the file carries no extensions the game does not read.
    bsdf.inputs["Specular"].default_value = 0.5
    bsdf.inputs["IOR"].default_value = 1.5
    m.use_backface_culling = True  # closed shapes: single-sided, drawn once
    m.diffuse_color = tuple(srgb_to_linear(c) for c in color[:3]) + (1.0,)
    _cache[name] = m
    return m


def linear(name):
    """The linear colour of a palette entry: what COLOR_0 carries."""
    return tuple(srgb_to_linear(c) for c in PALETTE[name][0][:3])


def paint():
    """The one material of the vertex-coloured meshes: white, so COLOR_0 is the colour."""
    return material("paint", (1.0, 1.0, 1.0), 0.6)
