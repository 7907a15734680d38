// AnimationSet: the animations that are playing, advanced by the engine once a frame.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/ObjectId.h"

namespace bh {

class Animation;

// Animations join while they are active and enabled, so the frame never scans every component.
class AnimationSet {
public:
    void add(Animation* a);
    void remove(Animation* a);
    void advance(float dt);
    size_t size() const { return members_.size(); }

private:
    std::vector<Animation*> members_;
    std::vector<Animation*> pass_;
};

}  // namespace bh
