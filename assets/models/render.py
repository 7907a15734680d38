# A picture of a model for looking at it (never committed): Workbench, a three-quarter view from the
# front left, framed on the model's bounds, the baked shade shown as vertex colour times material.
import bpy
from mathutils import Vector


def picture(meshes, path, size=(480, 360)):
    scene = bpy.context.scene
    lo = Vector((1e9, 1e9, 1e9))
    hi = -lo
    for obj, me in meshes:
        for v in me.vertices:
            p = obj.matrix_world @ v.co
            lo = Vector(map(min, lo, p))
            hi = Vector(map(max, hi, p))
    centre = (lo + hi) / 2
    radius = max((hi - lo).length / 2, 0.2)
    # Ground plane under the model.
    bpy.ops.mesh.primitive_plane_add(size=radius * 40, location=(centre.x, centre.y, min(lo.z, 0.0) - 0.001))
    ground = bpy.context.active_object
    gm = bpy.data.materials.new("_ground")
    gm.diffuse_color = (0.45, 0.7, 0.35, 1)
    ground.data.materials.append(gm)
    cam_data = bpy.data.cameras.new("_cam")
    cam_data.lens = 50
    cam = bpy.data.objects.new("_cam", cam_data)
    scene.collection.objects.link(cam)
    # Front of a model is Blender -Y; look from front-left, a little above.
    d = Vector((-0.9, -1.4, 0.75)).normalized()
    cam.location = centre + d * radius * 3.6
    cam.rotation_euler = (-d).to_track_quat("-Z", "Y").to_euler()
    scene.camera = cam
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "VERTEX"
    scene.display.shading.show_shadows = True
    scene.display.shading.show_cavity = False
    scene.display.shading.show_backface_culling = True  # as the game draws: a face turned inwards vanishes
    scene.display.shading.background_type = "VIEWPORT"
    scene.view_settings.view_transform = "Standard"
    scene.render.resolution_x, scene.render.resolution_y = size
    scene.render.filepath = path
    scene.render.image_settings.file_format = "PNG"
    bpy.ops.render.render(write_still=True)
