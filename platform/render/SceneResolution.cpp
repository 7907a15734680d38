// SceneResolution: a slow run softens the picture at once by what its time says, quick runs
// sharpen it a step at a time after a calm while, so that it settles instead of swinging.
#include "platform/render/SceneResolution.h"

#include <algorithm>
#include <cmath>

namespace bh {

namespace {
constexpr float kGrow = 1.1f;
constexpr float kTarget = 1.0f / 60.0f;
// A frame's cost goes with the pixels, the square of the linear share: this is the share of
// each side that brings `average` to the target, a bounded step.
float stepFor(float average) {
    return std::clamp(std::sqrt(kTarget / average), 0.7f, 0.95f);
}
}  // namespace

float SceneResolution::lowestShare() const {
    return std::clamp(1.0f / std::max(density_, 1.0f), 0.5f, 1.0f);
}

void SceneResolution::setScreen(float mostDensity, bool densityFollows) {
    mostDensity = std::max(mostDensity, 1.0f);
    if (mostDensity == most_ && densityFollows == densityFollows_) return;
    // A new screen (or the page moved to another) starts at what every screen draws quickly,
    // one pixel a point, where the buffer follows; it sharpens within seconds where frames
    // are quick. A buffer that cannot follow is drawn at its own density.
    most_ = mostDensity;
    densityFollows_ = densityFollows;
    density_ = densityFollows ? 1 : most_;
    share_ = 1;
    changed();
}

void SceneResolution::frameTook(float seconds) {
    if (!(seconds > 0)) return;
    runTime_ += std::min(seconds, kLongest);
    if (++frames_ < kRun) return;
    float average = runTime_ / static_cast<float>(frames_);
    runTime_ = 0;
    frames_ = 0;
    judge(average);
}

void SceneResolution::judge(float average) {
    quickRuns_ = average < kQuick ? quickRuns_ + 1 : 0;
    ++runsSinceSharper_;
    if (average > kSlow) {
        // Sharper was too much: wait longer before the next try, so that a machine whose
        // frames are just too slow for the sharper picture does not swing between the two.
        if (runsSinceSharper_ <= kQuickRuns) quickRunsNeeded_ = std::min(quickRunsNeeded_ * 2, 32);
        if (share_ > lowestShare()) {
            share_ = std::max(lowestShare(), share_ * stepFor(average));
        } else if (densityFollows_ && density_ > 1) {
            // The scene stays at one pixel a point in the smaller buffer.
            density_ = std::max(1.0f, std::min(density_ - 0.25f, density_ * stepFor(average)));
            share_ = lowestShare();
        }
    } else if (quickRuns_ >= quickRunsNeeded_) {
        quickRuns_ = 0;
        if (densityFollows_ && density_ < most_) {
            density_ = std::min(most_, density_ + 0.25f);
            runsSinceSharper_ = 0;
        } else if (share_ < 1) {
            share_ = std::min(1.0f, share_ * kGrow);
            runsSinceSharper_ = 0;
        }
    }
}

void SceneResolution::changed() {
    runTime_ = 0;
    frames_ = 0;
    quickRuns_ = 0;
}

}  // namespace bh
