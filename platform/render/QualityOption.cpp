// QualityOption: flips the stored quality and shows its mark.
#include "platform/render/QualityOption.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/render/RenderQuality.h"
#include "platform/settings/SettingsStore.h"

namespace bh {

// A two-state switch whose state lives in the settings store, not in the component: toggle()
// writes the opposite value, then update() reads it back to set both marks.
BH_REGISTER(QualityOption) {
    c.field("high", &QualityOption::high)
        .field("low", &QualityOption::low)
        .op("toggle", &QualityOption::toggle);
}

void QualityOption::toggle() {
    SettingsStore* s = services().settings;
    if (!s) return;
    // With nothing stored this counts as high, so the first toggle stores low.
    bool wasHigh = storedQuality(*s, RenderQuality::High) == RenderQuality::High;
    storeQuality(*s, wasHigh ? RenderQuality::Low : RenderQuality::High);
    update();
}

void QualityOption::update() {
    SettingsStore* s = services().settings;
    bool isHigh = !s || storedQuality(*s, RenderQuality::High) == RenderQuality::High;
    // setActive is called only when a mark's state differs; a null mark is skipped.
    if (high && high->activeSelf() != isHigh) high->setActive(isHigh);
    if (low && low->activeSelf() == isHigh) low->setActive(!isHigh);
}

}  // namespace bh
