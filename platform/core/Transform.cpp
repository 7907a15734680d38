// Transform maths: world pose from the parent chain.
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/GameObject.h"

namespace bh {

namespace {
// Null for a root object, whose local pose is its world pose.
const Transform* parentOf(const Transform& t) {
    GameObject* p = t.gameObject().parent();
    return p ? &p->transform() : nullptr;
}
}  // namespace

Vec3 Transform::position() const {
    const Transform* p = parentOf(*this);
    return p ? p->transformPoint(localPosition) : localPosition;
}

Quat Transform::rotation() const {
    const Transform* p = parentOf(*this);
    // The parent's rotation stands on the left, so the local rotation is applied first and the
    // ancestors' after it.
    return p ? p->rotation() * localRotation : localRotation;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parentOf(*this);
    // A product per axis that ignores rotation, so under a rotated, unevenly scaled chain it only
    // approximates the true world scale.
    return p ? p->lossyScale() * localScale : localScale;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parentOf(*this);
    // Only the parent chain matters here, not this object's own rotation or scale. With an
    // unrotated parent at x = 10 and scale 2, world x = 14 gives local x = 2. The parent's matrix
    // must be invertible, so no scale in the chain may be 0.
    localPosition = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parentOf(*this);
    // Solves world = parent * local for local. Normalizing keeps rounding errors from building up
    // over repeated writes.
    localRotation = p ? glm::normalize(glm::inverse(p->rotation()) * world) : glm::normalize(world);
}

void Transform::setPositionAndRotation(Vec3 world, Quat rot) {
    setPosition(world);
    setRotation(rot);
}

// The same expressions as setPosition and setRotation (through inverseTransformPoint and
// rotation()), so that the two ways give the same bits.
Transform::Inverse Transform::inverse() const {
    return Inverse{glm::inverse(worldMatrix()), glm::inverse(rotation())};
}

void Transform::setPositionAndRotation(Vec3 world, Quat rot, const Inverse& parent) {
    localPosition = Vec3(parent.matrix * Vec4(world, 1.0f));
    // parent.rotation is already inverted, so it is multiplied in directly.
    localRotation = glm::normalize(parent.rotation * rot);
}

Vec3 Transform::localEulerDegrees() const {
    // Inverse of quatFromEulerDegrees (Y * X * Z).
    Mat4 m = glm::mat4_cast(localRotation);
    float x = 0, y = 0, z = 0;
    glm::extractEulerAngleYXZ(m, y, x, z);
    // The angles may differ from those last set while meaning the same rotation: 370 degrees about
    // one axis reads back as 10.
    return glm::degrees(Vec3(x, y, z));
}

void Transform::setLocalEulerDegrees(Vec3 degrees) {
    localRotation = quatFromEulerDegrees(degrees);
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = quatFromAxisAngleDegrees(axis, degrees);
    Vec3 pos = position();
    // The offset from the point is turned and added back: half a turn about the y axis through (1,
    // 0, 0) takes (3, 0, 0) to (-1, 0, 0). Moving first is harmless to the next line, as
    // setPosition leaves the rotation alone.
    setPosition(point + q * (pos - point));
    setRotation(q * rotation());
}

Mat4 Transform::localMatrix() const {
    // Scale is applied to a point first, then rotation, then translation.
    Mat4 m = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

Mat4 Transform::worldMatrix() const {
    const Transform* p = parentOf(*this);
    return p ? p->worldMatrix() * localMatrix() : localMatrix();
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1.0f));
}

}  // namespace bh
