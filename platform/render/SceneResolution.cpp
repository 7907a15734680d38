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

float SceneResolution::leastDensity() const {
    return densityFollows_ ? std::clamp(policy_.leastDensity, 1.0f, most_) : most_;
}

void SceneResolution::setScreen(float mostDensity, bool densityFollows, const ResolutionPolicy& policy) {
    policy_ = policy;
    mostDensity = std::max(mostDensity, 1.0f);
    if (mostDensity == most_ && densityFollows == densityFollows_) return;
    // A new screen (or the page moved to another) starts with the scene at what every screen
    // draws quickly, one pixel a point, in the least buffer its policy allows where the buffer
    // follows; it sharpens within seconds where frames are quick. A buffer that cannot follow
    // is drawn at its own density.
    most_ = mostDensity;
    densityFollows_ = densityFollows;
    density_ = leastDensity();
    share_ = densityFollows ? lowestShare() : 1;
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
    quickRuns_ = average < policy_.quick ? quickRuns_ + 1 : 0;
    ++runsSinceSharper_;
    // The run after a step sharper holds the resize; the one after that says what it costs.
    if (onTrial_ && runsSinceSharper_ == 2) {
        onTrial_ = false;
        if (policy_.stepCost > 0 && average > averageBefore_ * (1 + policy_.stepCost)) {
            density_ = densityBefore_;
            share_ = shareBefore_;
            quickRuns_ = 0;
            quickRunsNeeded_ = std::min(quickRunsNeeded_ * 2, 32);
            return;
        }
    }
    if (average > policy_.slow) {
        onTrial_ = false;
        // Sharper was too much: wait longer before the next try, so that a machine whose
        // frames are just too slow for the sharper picture does not swing between the two.
        if (runsSinceSharper_ <= kQuickRuns) quickRunsNeeded_ = std::min(quickRunsNeeded_ * 2, 32);
        if (share_ > lowestShare()) {
            share_ = std::max(lowestShare(), share_ * stepFor(average));
        } else if (densityFollows_ && density_ > leastDensity()) {
            // The scene stays at one pixel a point in the smaller buffer.
            density_ = std::max(leastDensity(), std::min(density_ - 0.25f, density_ * stepFor(average)));
            share_ = lowestShare();
        }
    } else if (quickRuns_ >= quickRunsNeeded_) {
        quickRuns_ = 0;
        densityBefore_ = density_;
        shareBefore_ = share_;
        averageBefore_ = average;
        sharpen();
    }
}

void SceneResolution::sharpen() {
    if (densityFollows_ && density_ < most_) {
        // The text and controls sharpen; the scene keeps its pixels until the buffer is full.
        const float scenePixels = density_ * share_;
        density_ = std::min(most_, density_ + 0.25f);
        share_ = std::clamp(scenePixels / density_, lowestShare(), 1.0f);
    } else if (share_ < 1) {
        share_ = std::min(1.0f, share_ * kGrow);
    } else {
        return;
    }
    runsSinceSharper_ = 0;
    onTrial_ = true;
}

void SceneResolution::changed() {
    onTrial_ = false;
    runTime_ = 0;
    frames_ = 0;
    quickRuns_ = 0;
}

}  // namespace bh
