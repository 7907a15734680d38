// MeshRenderer: a coloured primitive drawn at its object's pose.
#pragma once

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
class MeshRenderer : public Component {
public:
    std::string primitive = "box";
    Vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    Vec3 size{1.0f};    // in the object's own axes, before its scale
    Vec3 offset{0.0f};  // of the shape's centre from the object's origin, in its own axes
    bool castShadows = true;

    Primitive kind() const;
    // Object space to world, with size and offset applied.
    Mat4 modelMatrix() const;
};

}  // namespace bh
