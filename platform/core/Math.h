// Vector, quaternion and matrix types of the engine (glm underneath).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/FloatMath.h"

namespace bh {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;  // also colours: r, g, b, a in 0..1
using Quat = glm::quat;  // constructed as Quat(w, x, y, z)
using Mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979323846f;

// glm::angleAxis with the sine and cosine of FloatMath.h: the scenes' rotations and the
// vehicle's wheels are the same bits on every build. The axis is of unit length.
inline Quat angleAxis(float angle, Vec3 axis) {
    float half = angle * 0.5f;
    return Quat(fmath::cos(half), axis * fmath::sin(half));
}

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last), the usual order
// for a level editor's "rotation" field.
inline Quat quatFromEulerDegrees(Vec3 degrees) {
    Vec3 r = glm::radians(degrees);
    return angleAxis(r.y, Vec3(0, 1, 0)) * angleAxis(r.x, Vec3(1, 0, 0)) * angleAxis(r.z, Vec3(0, 0, 1));
}

inline Quat quatFromAxisAngleDegrees(Vec3 axis, float degrees) {
    float len = glm::length(axis);
    if (len < 1e-8f) return Quat(1, 0, 0, 0);
    return angleAxis(glm::radians(degrees), axis / len);
}

}  // namespace bh
