// Level records: counts completions per record slot, unlocks the next level button, and says
// when the rate-us invitation is due.
#include "levels/retainInformation.h"

#include <string>

#include "common/Counters.h"
#include "common/SettingsKeys.h"
#include "levels/AI.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Ui.h"

BH_REGISTER(retainInformation) {
    c.field("score", &retainInformation::score)
        .field("b1", &retainInformation::b1)
        .field("b2", &retainInformation::b2)
        .field("b3", &retainInformation::b3)
        .field("b4", &retainInformation::b4)
        .field("b5", &retainInformation::b5)
        .field("likeUsRateUs", &retainInformation::likeUsRateUs)
        .field("levelrecord", &retainInformation::levelrecord)
        .field("ai", &retainInformation::ai, bh::Access::Private)
        .op("controlLevelButtonEnabling", &retainInformation::controlLevelButtonEnabling)
        .op("startingLevelButtonActivation", &retainInformation::startingLevelButtonActivation);
}

namespace {

// The first record slot of a level scene: scene 1 counts in slots 0..3, scene 2 in 5..8.
// Slots 4 and 9 (the fifth levels) are never counted.
int firstSlotOf(int sceneIndex) {
    return sceneIndex == 1 ? 0 : sceneIndex == 2 ? 5 : -1;
}

// The slot a completion label counts in, in this scene; -1 when the label is not of this scene.
int slotOfLabel(const std::string& label, int sceneIndex) {
    const int first = firstSlotOf(sceneIndex);
    if (first < 0) return -1;
    const int labelBase = sceneIndex == 1 ? 1 : 6;  // labels "1".."4" and "6".."9"
    for (int i = 0; i < 4; ++i)
        if (label == std::to_string(labelBase + i)) return first + i;
    return -1;
}

void setInteractable(bh::GameObject* o, bool on) {
    if (!o) return;
    if (auto* b = o->getComponent<bh::Button>()) b->interactable = on;
}

}  // namespace

void retainInformation::onCreate() {
    levelrecord.assign(keys::kLevelSlots, 0);
}

bh::GameObject* retainInformation::buttonForSlot(int slot) const {
    switch (slot % 5) {
        case 0:
            return b2;
        case 1:
            return b3;
        case 2:
            return b4;
        case 3:
            return b5;
        default:
            return nullptr;
    }
}

void retainInformation::onStart() {
    bh::SettingsStore& store = *bh::services().settings;
    if (store.hasKey(keys::levelRecord(1))) {
        for (int k = 0; k < keys::kLevelSlots; ++k) levelrecord[k] = store.getInt(keys::levelRecord(k), 0);
        startingLevelButtonActivation();
    } else {
        // First run: only level 1 is open, and every slot starts at zero (saved with the next save).
        for (bh::GameObject* b : {b2, b3, b4, b5}) setInteractable(b, false);
        for (int k = 0; k < keys::kLevelSlots; ++k) {
            store.setInt(keys::levelRecord(k), 0);
            levelrecord[k] = 0;
        }
    }
    setInteractable(b1, true);
    likeUsRateUs = false;
}

void retainInformation::startingLevelButtonActivation() {
    mirrorSlots();
    const int first = firstSlotOf(bh::services().scenes->currentIndex());
    if (first >= 0)
        for (int slot = first; slot < first + 4; ++slot)
            // Only ever switched on: a locked button keeps the flag the scene created it with.
            if (levelrecord[slot] >= 1) setInteractable(buttonForSlot(slot), true);
    rateUsRule();
}

void retainInformation::controlLevelButtonEnabling() {
    bh::SceneManager& scenes = *bh::services().scenes;
    bh::GameObject* brains = scenes.findWithTag("brains");
    ai = brains ? brains->getComponent<AI>() : nullptr;
    bh::GameObject* scoreObject = scenes.findWithTag("score");
    if (!ai) return;

    mirrorSlots();
    const int slot = slotOfLabel(ai->lvel, scenes.currentIndex());
    if (slot >= 0) {
        bh::SettingsStore& store = *bh::services().settings;
        const std::string key = keys::levelRecord(slot);
        // A record at the top of the range stays there: wrapping would lock the next level.
        store.setInt(key, counters::saturatingAdd(store.getInt(key, 0), 1));
        levelrecord[slot] = store.getInt(key, 0);
        setInteractable(buttonForSlot(slot), levelrecord[slot] >= 1);
        store.save();
    }

    score = ai->scoreCount;
    if (scoreObject)
        if (auto* label = scoreObject->getComponent<bh::Text>()) label->text = std::to_string(score);
    rateUsRule();
}

// The operations may be called by name before creation ran; the mirror always has every slot.
void retainInformation::mirrorSlots() {
    if (levelrecord.size() < static_cast<size_t>(keys::kLevelSlots)) levelrecord.resize(keys::kLevelSlots, 0);
}

void retainInformation::rateUsRule() {
    for (int32_t count : levelrecord)
        if (count != 0 && count % 4 == 0) likeUsRateUs = true;
}
