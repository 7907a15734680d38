// SceneTarget: an offscreen colour and depth buffer the 3D scene is drawn into at a share of the
// window's size (SceneResolution), then stretched onto the window, under the interface.
#pragma once

#include "platform/render/gl/Gl.h"

namespace bh {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Makes the target `width` x `height` (kept while the size stays) and draws go to it.
    void bind(int width, int height);
    // Stretches what was drawn over the window's `width` x `height` pixels; draws go to the
    // window again.
    void present(int width, int height);

private:
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace bh
