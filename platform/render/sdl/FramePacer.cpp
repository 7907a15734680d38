// FramePacer: frame deadlines one step apart, restarted after a frame that came late.
#include "platform/render/sdl/FramePacer.h"

#include <cmath>

namespace bh {

int FramePacer::restAfterFrame(double now) {
    due_ = due_ < 0 ? now : due_ + step_;
    // A frame that came late sets the new beat: the time lost is not raced back.
    if (now >= due_) {
        due_ = now;
        return 0;
    }
    // Whole milliseconds, rounded down: the deadlines stay one step apart, so what a frame
    // rests too little is made up by the next one and the rate is right on average.
    return static_cast<int>(std::floor((due_ - now) * 1000.0));
}

}  // namespace bh
