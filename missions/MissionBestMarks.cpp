// MissionBestMarks: reads the stored bests when a mission list shows.
#include "missions/MissionBestMarks.h"

#include "common/BestRunRace.h"
#include "common/Money.h"
#include "missions/Mission2Play.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

// Marks a chain's missions by whether a best run is stored for them. refresh asks BestRunRace for
// the run behind each list position and sets tick, label and button from the answer; Watch builds
// its key the same way, so it plays the run the mark stands for.
BH_REGISTER(MissionBestMarks) {
    c.field("Town", &MissionBestMarks::Town)
        .field("Ticks", &MissionBestMarks::Ticks)
        .field("Times", &MissionBestMarks::Times)
        .field("Watches", &MissionBestMarks::Watches)
        .op("Watch", &MissionBestMarks::Watch);
}

void MissionBestMarks::refresh() {
    // The longest list sets the count: with five ticks and three labels, missions 4 and 5 still
    // get their tick.
    for (size_t i = 0; i < Ticks.size() || i < Times.size() || i < Watches.size(); ++i) {
        bh::Replay best;
        const bool done = BestRunRace::bestOf(Mission2Play::runKey(Town, static_cast<int32_t>(i) + 1), best);
        if (i < Ticks.size() && Ticks[i]) Ticks[i]->setActive(done);
        if (i < Watches.size() && Watches[i]) Watches[i]->setActive(done);
        bh::Text* label = i < Times.size() && Times[i] ? Times[i]->getComponent<bh::Text>() : nullptr;
        if (label) label->text = done ? cash::text(best.money) : "";
    }
}

void MissionBestMarks::Watch(int32_t mission) {
    BestRunRace::watchBest(Mission2Play::runKey(Town, mission));
}
