// Game time: frame time, time scale and the fixed physics step.
#pragma once

#include <cstdint>

namespace bh {

struct Time {
    static constexpr float kFixedStep = 1.0f / 60.0f;
    static constexpr int kMaxFixedStepsPerFrame = 8;

    float deltaTime = 0;          // this frame, scaled by timeScale
    float unscaledDeltaTime = 0;  // this frame, as the clock gave it
    float timeScale = 1;          // 0 stops game time (physics, delayed calls, animations)
    double time = 0;              // scaled game time since start
    double unscaledTime = 0;
    float fixedDeltaTime = kFixedStep;
    uint64_t frameCount = 0;
    bool paused = false;  // window out of focus or a full-screen advert: game time holds
};

}  // namespace bh
