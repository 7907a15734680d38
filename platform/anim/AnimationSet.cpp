// AnimationSet: membership and the per-frame pass over a snapshot.
#include "platform/anim/AnimationSet.h"

#include <algorithm>

#include "platform/anim/Animation.h"

namespace bh {

// Holds enabled animations without duplicates and advances the playing ones over a copy, so hooks
// may change membership during a pass: an added one waits for the next pass, and a removed one is
// nulled in the copy and skipped.
void AnimationSet::add(Animation* a) {
    if (std::find(members_.begin(), members_.end(), a) == members_.end()) members_.push_back(a);
}

void AnimationSet::remove(Animation* a) {
    members_.erase(std::remove(members_.begin(), members_.end(), a), members_.end());
    std::replace(pass_.begin(), pass_.end(), a, static_cast<Animation*>(nullptr));
}

void AnimationSet::advance(float dt) {
    pass_.assign(members_.begin(), members_.end());
    for (Animation* a : pass_)
        if (a && a->isPlaying()) a->advance(dt);
    pass_.clear();
}

}  // namespace bh
