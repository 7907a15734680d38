// GhostsOption: flips the stored ghosts choice and shows its mark.
#include "shell/GhostsOption.h"

#include "common/BestRunRace.h"
#include "common/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"

// The marks are polled from the stored choice every frame, and toggle writes the opposite of what
// that same query returns.
BH_REGISTER(GhostsOption) {
    c.field("on", &GhostsOption::on).field("off", &GhostsOption::off).op("toggle", &GhostsOption::toggle);
}

void GhostsOption::toggle() {
    bh::SettingsStore* s = bh::services().settings;
    if (!s) return;
    s->setInt(keys::kGhosts, BestRunRace::ghostsOn() ? 0 : 1);
    s->save();
    // Moves the marks within this call instead of on the next frame.
    update();
}

void GhostsOption::update() {
    const bool isOn = BestRunRace::ghostsOn();
    // Runs every frame, so setActive is called only on a real change.
    if (on && on->activeSelf() != isOn) on->setActive(isOn);
    if (off && off->activeSelf() == isOn) off->setActive(!isOn);
}
