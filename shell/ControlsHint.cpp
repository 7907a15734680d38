// The hint texts. On-screen controls are named only on a touch screen: elsewhere the first key
// press hides them, so promising them would send the player to controls that vanish.
#include "shell/ControlsHint.h"

#include <utility>
#include <vector>

#include "common/SettingsKeys.h"
#include "platform/core/Services.h"
#include "platform/engine/KeyBindings.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Language.h"

BH_REGISTER(ControlsHint) {
    c.field("Drive", &ControlsHint::Drive)
        .field("Steer", &ControlsHint::Steer)
        .field("Settings", &ControlsHint::Settings);
}

namespace {

// The key the player has on an action (row of bh::bindableKeys(): 0 accelerate, 1 brake,
// 2 steer left, 3 steer right): W, S, A, D unless moved on the controls page.
std::string keyName(size_t row) {
    return bh::scancodeName(bh::boundScancode(bh::services().settings, row));
}

bh::Message touchSteering(const bh::Input::Devices& d, int32_t steering) {
    if (steering == keys::kSteerWheel) return bh::Message(BH_N_("turn the on-screen wheel to steer"));
    if (steering == keys::kSteerTilt)
        return bh::Message(d.tiltSensor ? BH_N_("tilt the device to steer")
                                        : BH_N_("no tilt reading has come, so the on-screen arrows steer"));
    return bh::Message(BH_N_("the on-screen arrows steer"));
}
}  // namespace

bh::Message ControlsHint::driveLine(const bh::Input::Devices& d, int32_t steering) {
    std::vector<bh::Message> sentences;
    if (d.touch)
        sentences.push_back(bh::Message(BH_F_("GAS and BRAKE drive; {steering}."))
                                .part("steering", touchSteering(d, steering)));
    // Key names are the keyboard's own ("W", "LEFT SHIFT"), the same in every language.
    if (d.keyboard)
        sentences.push_back(bh::Message(BH_F_("Arrows or {ahead} {left} {back} {right} drive and steer; Down "
                                              "brakes and reverses."))
                                .verbatim("ahead", keyName(0))
                                .verbatim("left", keyName(2))
                                .verbatim("back", keyName(1))
                                .verbatim("right", keyName(3)));
    if (d.pad)
        sentences.push_back(
            bh::Message(BH_N_("A controller's left stick steers, its triggers drive and brake.")));
    return bh::Message::joined(std::move(sentences), " ");
}

bh::Message ControlsHint::steerLine(const bh::Input::Devices& d, int32_t steering) {
    if (steering == keys::kSteerTilt && d.touch && d.tiltSensor) return bh::Message(BH_N_("TILT TO STEER"));
    if (steering == keys::kSteerTilt && d.touch)
        return bh::Message(BH_N_("NO TILT READING: THE ARROWS STEER"));
    if (steering == keys::kSteerTilt && d.keyboard)
        return bh::Message(BH_N_("STEER WITH Q / E OR LEFT / RIGHT"));
    if (d.pad && !d.keyboard) return bh::Message(BH_N_("LEFT STICK TO STEER"));
    return bh::Message(BH_F_("STEER WITH LEFT / RIGHT OR {left} / {right}"))
        .verbatim("left", keyName(2))
        .verbatim("right", keyName(3));
}

std::string ControlsHint::settingsLine(const bh::Input::Devices& d) {
    if (d.touch) return BH_N_("Tap a setting to change it");
    if (d.pad && !d.keyboard) return BH_N_("Press A on a setting to change it");
    return BH_N_("Click a setting, or pick it with the arrows and press Enter");
}

void ControlsHint::onEnable() {
    update();
}

void ControlsHint::update() {
    const bh::Input::Devices& devices = bh::services().input->devices();
    const int32_t steering = bh::services().settings->getInt(keys::kController, 0);
    if (Drive) Drive->say(driveLine(devices, steering));
    if (Steer) Steer->say(steerLine(devices, steering));
    if (Settings) Settings->text = settingsLine(devices);
}
