// The words of each way a timed run can end in game over.
#include "levels/FailureCause.h"

#include "levels/AI.h"
#include "platform/core/Registry.h"
#include "platform/ui/Language.h"
#include "platform/ui/Ui.h"

BH_REGISTER(FailureCause) {
    c.field("reason", &FailureCause::reason);
}

void FailureCause::note(const AI& run, Cause cause) {
    if (run.sg) last_ = cause;
}

const char* FailureCause::words(Cause cause) {
    switch (cause) {
        case Cause::TimeRanOut:
            return BH_N_("The time ran out before the finish.");
        case Cause::CargoFell:
            return BH_N_("A crate fell off the truck onto the ground.");
        case Cause::TruckTouchedGround:
            return BH_N_("The truck left the road and touched the ground.");
        case Cause::None:
            break;
    }
    return BH_N_("The delivery did not make it.");
}

void FailureCause::onEnable() {
    if (reason) reason->text = words(last_);
}

void FailureCause::onDestroy() {
    // A scene loaded later starts with no cause of its own.
    last_ = Cause::None;
}
