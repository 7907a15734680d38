// LevelBestMarks: reads the stored bests when the level map shows.
#include "levels/LevelBestMarks.h"

#include "common/BestRunRace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/ui/Ui.h"

// Shows on the level map which levels have a stored best run. refresh builds each level's key from
// the current scene, asks BestRunRace for the run and sets the marks by the answer. watch builds
// its key the same way, so it plays the run the marks stand for.
BH_REGISTER(LevelBestMarks) {
    c.field("ticks", &LevelBestMarks::ticks)
        .field("times", &LevelBestMarks::times)
        .field("watches", &LevelBestMarks::watches)
        .op("watch", &LevelBestMarks::watch);
}

std::string LevelBestMarks::runKey(int sceneIndex, int level) {
    return "levels/" + std::to_string(sceneIndex) + "/" + std::to_string(level);
}

void LevelBestMarks::refresh() {
    const int scene = bh::services().scenes->currentIndex();
    // Goes on to the end of the longest list, so a short list or a null entry loses only its own
    // mark. Index 0 is level 1.
    for (size_t i = 0; i < ticks.size() || i < times.size() || i < watches.size(); ++i) {
        bh::Replay best;
        const bool done = BestRunRace::bestOf(runKey(scene, static_cast<int>(i) + 1), best);
        if (i < ticks.size() && ticks[i]) ticks[i]->setActive(done);
        if (i < watches.size() && watches[i]) watches[i]->setActive(done);
        bh::Text* label = i < times.size() && times[i] ? times[i]->getComponent<bh::Text>() : nullptr;
        if (label)
            label->say(done ? bh::Message::ofFigures(BestRunRace::clockText(best.finishTime))
                            : bh::Message());
    }
}

void LevelBestMarks::watch(int32_t level) {
    BestRunRace::watchBest(runKey(bh::services().scenes->currentIndex(), level));
}
