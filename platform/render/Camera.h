// Camera: where the scene is seen from. The enabled camera with the highest depth draws.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

// Looks along its object's forward (+Z) with its up (+Y); +X is to the right of the picture.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
};

// The camera that draws: among active, enabled cameras the highest depth, the first in scene
// order on a tie; null when there is none.
Camera* activeCamera();

}  // namespace bh
