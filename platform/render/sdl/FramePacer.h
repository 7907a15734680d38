// FramePacer: keeps frames that step the game by a fixed time to that time on the clock.
#pragma once

namespace bh {

// A recorded run steps the game by one fixed step per drawn frame, so that it replays frame for
// frame. Drawn faster than that (vsync off, a fast machine) the game would run ahead of real
// time; the pacer says how long to rest after each frame so that frames come at the step's rate
// on average. A machine too slow to keep up is not made to catch up: the game then runs slower.
class FramePacer {
public:
    explicit FramePacer(double stepSeconds) : step_(stepSeconds) {}
    // Called once a frame has been shown, with the clock now; the whole milliseconds to rest.
    int restAfterFrame(double nowSeconds);

private:
    double step_;
    double due_ = -1;  // when the last frame was due to end; negative before the first
};

}  // namespace bh
