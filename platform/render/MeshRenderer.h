// MeshRenderer: a coloured primitive, or a model from a file, drawn at its object's pose.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

enum class Primitive { Box, Cylinder, Sphere, Cone, Plane, Wheel, Count };

// Parses "box", "cylinder", "sphere", "cone", "plane" or "wheel"; false for anything else.
bool parsePrimitive(const std::string& name, Primitive& out);
const char* primitiveName(Primitive p);

// Every primitive fits a 1x1x1 cube around the object's origin before `size` and the object's
// scale apply: a box is that cube, a cylinder and a cone stand on Y, a plane lies flat facing
// up, a wheel rolls about X (tyre in `color`, a light hub).
//
// With `model` set (a .glb file under the assets folder, see ModelFile.h for its axes and
// materials) the object draws that file's scene, or with `node` that one node, and `primitive`
// and `color` are not drawn; `size` scales the model (1: as authored, in metres) and `offset`
// moves it. A model is a look only: it never changes a collider or a body. A scene naming a
// model that cannot be read, or a node it does not hold, fails to load.
struct ModelLook;

class MeshRenderer : public Component {
public:
    std::string primitive = "box";
    std::string model;  // path under the assets folder; empty: the primitive
    std::string node;   // a node of the model; empty: the model's whole scene but its wheels
    Vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    Vec3 size{1.0f};    // in the object's own axes, before its scale
    Vec3 offset{0.0f};  // of the shape's centre from the object's origin, in its own axes
    bool castShadows = true;

    Primitive kind() const;
    // Reads `model` (once per process, shared after) for drawing. Scene loads call it; code
    // that sets `model` itself calls it too (with `model` empty it goes back to the primitive).
    // False with `error` naming the file and the node.
    bool loadModel(const std::string& assetsRoot, std::string& error);
    // Draws what `other` read (its model and node), without reading the file again: a copy of
    // another object's look, as a ghost's, whose fields alone would draw the primitive.
    void shareLook(const MeshRenderer& other) { look_ = other.look_; }
    // What loadModel read; null for a primitive or before it ran.
    const ModelLook* look() const { return look_.get(); }
    // Object space to world, with size and offset applied.
    Mat4 modelMatrix() const;

private:
    std::shared_ptr<const ModelLook> look_;
};

}  // namespace bh
