// Local and world pose of a scene object.
#pragma once

#include "platform/core/Math.h"

namespace bh {

class GameObject;

// Position, rotation and scale relative to the parent. World values are computed from the
// parent chain on demand; scenes are shallow, so this stays cheap and never goes stale.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition{0.0f};
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale{1.0f};

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setPositionAndRotation(Vec3 world, Quat rotation);

    // The inverses of this object's world matrix and world rotation: what turns world poses
    // into the local poses of its children, for writing many of them (the physics write-back).
    struct Inverse {
        Mat4 matrix{1.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    Inverse inverse() const;
    // setPositionAndRotation of an object with a parent, given that parent's inverse taken
    // while its chain was as it is now: the same local pose, bit for bit.
    void setPositionAndRotation(Vec3 world, Quat rotation, const Inverse& parent);

    Vec3 localEulerDegrees() const;
    void setLocalEulerDegrees(Vec3 degrees);

    // Turns the object about `axis` (world space) through `point` by `degrees`, moving and
    // rotating it as a rigid whole.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void translate(Vec3 worldOffset) { setPosition(position() + worldOffset); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    Vec3 transformPoint(Vec3 local) const { return Vec3(worldMatrix() * Vec4(local, 1.0f)); }
    Vec3 inverseTransformPoint(Vec3 world) const;

    GameObject& gameObject() const { return owner_; }

private:
    GameObject& owner_;
};

}  // namespace bh
