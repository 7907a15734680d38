// RunSplits: gates from a best run's poses, and a run's times at them.
#include "platform/data/RunSplits.h"

#include <algorithm>
#include <cmath>

namespace bh {

namespace {

Vec3 level(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

std::vector<SplitGate> splitGatesOf(const Replay& best, float spacing) {
    std::vector<SplitGate> gates;
    const size_t n = best.samples();
    if (n < 2 || best.bodies == 0 || !(spacing > 0)) return gates;
    const float sampleSeconds = best.stepSeconds * static_cast<float>(best.poseEvery);
    // Samples run on to the closing one after the finish; no gate lies beyond the finish.
    const float end = best.finishTime > 0 ? best.finishTime : sampleSeconds * static_cast<float>(n - 1);
    float travelled = 0;
    float nextGate = spacing;
    for (size_t k = 1; k < n; ++k) {
        const Vec3 a = best.pose(k - 1, 0).position;
        const Vec3 b = best.pose(k, 0).position;
        const float ta = sampleSeconds * static_cast<float>(k - 1);
        const float tb = sampleSeconds * static_cast<float>(k);
        const Vec3 way = level(b - a);
        const float length = glm::length(way);
        while (length > 0 && travelled + length >= nextGate) {
            const float f = (nextGate - travelled) / length;
            const float seconds = ta + (tb - ta) * f;
            if (seconds > end) return gates;
            gates.push_back({glm::mix(a, b, f), way / length, seconds});
            nextGate += spacing;
        }
        travelled += length;
        if (tb >= end) break;
    }
    return gates;
}

void RunSplits::reset(std::vector<SplitGate> gates) {
    gates_ = std::move(gates);
    next_ = 0;
}

std::optional<float> RunSplits::advance(Vec3 from, float fromSeconds, Vec3 to, float toSeconds) {
    std::optional<float> split;
    const size_t last = std::min(gates_.size(), next_ + 1 + kLookAhead);
    for (size_t i = next_; i < last; ++i) {
        const SplitGate& g = gates_[i];
        const float before = glm::dot(level(from - g.at), g.heading);
        const float after = glm::dot(level(to - g.at), g.heading);
        // Only a forward crossing counts: backing over a gate and driving on passes it once.
        if (!(before < 0 && after >= 0)) continue;
        const float f = before / (before - after);
        const Vec3 crossing = glm::mix(from, to, f);
        if (glm::length(level(crossing - g.at)) > kHalfWidth) continue;
        split = fromSeconds + (toSeconds - fromSeconds) * f - g.seconds;
        next_ = i + 1;
    }
    return split;
}

}  // namespace bh
