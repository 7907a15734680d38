// VsyncOption: flips the stored vsync choice and shows its mark.
#include "platform/render/VsyncOption.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"

namespace bh {

BH_REGISTER(VsyncOption) {
    c.field("on", &VsyncOption::on).field("off", &VsyncOption::off).op("toggle", &VsyncOption::toggle);
}

// Without a settings store the call changes nothing. An unset key reads as 1, so the first toggle
// stores 0.
void VsyncOption::toggle() {
    SettingsStore* s = services().settings;
    if (!s) return;
    s->setInt(kVsyncKey, s->getInt(kVsyncKey, 1) == 0 ? 1 : 0);
    update();
}

// A missing store counts as on, like an unset key. setActive is called only on a mark whose state
// differs, so an unchanged choice costs two comparisons.
void VsyncOption::update() {
    SettingsStore* s = services().settings;
    bool isOn = !s || s->getInt(kVsyncKey, 1) != 0;
    if (on && on->activeSelf() != isOn) on->setActive(isOn);
    if (off && off->activeSelf() == isOn) off->setActive(!isOn);
}

}  // namespace bh
