// TourBestMarks: reads the stored bests when a tour level list shows.
#include "levelscenes/TourBestMarks.h"

#include "common/BestRunRace.h"
#include "levelscenes/panelScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

// Refills the level list from the stored best runs whenever it starts or is enabled again, and
// plays one of those runs on request. Both paths build the store key with panelScript::runKey, so
// a card and its watch button refer to the same run.
BH_REGISTER(TourBestMarks) {
    c.field("Ticks", &TourBestMarks::Ticks)
        .field("Times", &TourBestMarks::Times)
        .field("Watches", &TourBestMarks::Watches)
        .op("watch", &TourBestMarks::watch);
}

void TourBestMarks::refresh() {
    // Runs to the longest of the three lists; the bounds checks below let a shorter list or a null
    // entry go without that mark.
    for (size_t i = 0; i < Ticks.size() || i < Times.size() || i < Watches.size(); ++i) {
        bh::Replay best;
        // Level 1 plays in scene 3.
        const bool done = BestRunRace::bestOf(panelScript::runKey(static_cast<int>(i) + 3), best);
        if (i < Ticks.size() && Ticks[i]) Ticks[i]->setActive(done);
        if (i < Watches.size() && Watches[i]) Watches[i]->setActive(done);
        bh::Text* label = i < Times.size() && Times[i] ? Times[i]->getComponent<bh::Text>() : nullptr;
        if (label)
            label->say(done ? bh::Message::ofFigures(BestRunRace::clockText(best.finishTime))
                            : bh::Message());
    }
}

void TourBestMarks::watch(int32_t level) {
    // Here level counts from 1, so level 1 gives scene 3, as index 0 does in refresh().
    BestRunRace::watchBest(panelScript::runKey(level + 2));
}
