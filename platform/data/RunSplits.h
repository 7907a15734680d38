// RunSplits: how far ahead of or behind its best a run is, at gates along the best run's road.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/ReplayFile.h"

namespace bh {

// A line across the road the best run drove: a run passes it by crossing, going forward, the
// upright plane through `at` that faces `heading` (the best's way there), within a road's
// width of `at`.
struct SplitGate {
    Vec3 at{0.0f};
    Vec3 heading{0, 0, 1};  // level and of unit length
    float seconds = 0;      // when the best run passed it, from its start
};

// A gate every `spacing` metres of the road the best run's vehicle drove (its pose samples),
// up to its finish. The levels' roads have no checkpoints of their own, and the best's own
// path is a road the player can follow on every level, mission and tour stage alike.
std::vector<SplitGate> splitGatesOf(const Replay& best, float spacing);

// Follows one run through the gates, in order. A gate the run went wide of is passed over once
// the run crosses one of the few after it, so that one wide corner does not end the splits.
class RunSplits {
public:
    static constexpr float kSpacing = 100.0f;   // metres between two gates
    static constexpr float kHalfWidth = 15.0f;  // how far beside a gate's middle it still counts
    static constexpr size_t kLookAhead = 3;     // gates after the next one a crossing may be of

    // A new run against these gates (none: there is no best, and no split ever comes).
    void reset(std::vector<SplitGate> gates);
    // The run's vehicle went from `from` to `to` while the run's clock went from `fromSeconds`
    // to `toSeconds`: the split of the last gate it passed on the way, in seconds (negative:
    // ahead of the best), or nothing when it passed none.
    std::optional<float> advance(Vec3 from, float fromSeconds, Vec3 to, float toSeconds);
    // Gates passed or gone wide of so far.
    size_t passed() const { return next_; }
    size_t gates() const { return gates_.size(); }

private:
    std::vector<SplitGate> gates_;
    size_t next_ = 0;
};

}  // namespace bh
