// mainCameraRotation: the slow spin of the menu camera.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class mainCameraRotation : public bh::Component {
public:
    bh::Vec3 rot{0.0f};  // the spin axis

    void onStart() override;
    void update() override;
};
