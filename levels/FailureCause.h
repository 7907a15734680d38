// FailureCause: the game-over panel of the timed levels says why the run ended.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class Text;
}
class AI;

// The controller ends a run the same way whatever ended it; "did not make it" leaves the player
// to guess. The countdown and the ground sensors note the cause just before they end a run,
// and the panel, shown by the controller, writes it into its line.
class FailureCause : public bh::Component {
public:
    enum class Cause { None, TimeRanOut, CargoFell, TruckTouchedGround };

    bh::Text* reason = nullptr;  // the panel's line

    // The cause of the run that `run` is about to end. Only a running level takes one: the
    // sensors go on reporting contacts after the run has ended, and the first cause is the one.
    static void note(const AI& run, Cause cause);
    static Cause last() { return last_; }
    static const char* words(Cause cause);

    void onEnable() override;
    void onDestroy() override;

private:
    static inline Cause last_ = Cause::None;
};
