// The hint texts. On-screen controls are named only on a touch screen: elsewhere the first key
// press hides them, so promising them would send the player to controls that vanish.
#include "shell/ControlsHint.h"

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

std::string touchSteering(const bh::Input::Devices& d, int32_t steering) {
    if (steering == keys::kSteerWheel) return "turn the on-screen wheel to steer";
    if (steering == keys::kSteerTilt)
        return d.tiltSensor ? "tilt the device to steer"
                            : "no tilt reading has come, so the on-screen arrows steer";
    return "the on-screen arrows steer";
}
}  // namespace

std::string ControlsHint::driveLine(const bh::Input::Devices& d, int32_t steering) {
    std::string line;
    auto add = [&line](const std::string& sentence) { line += (line.empty() ? "" : " ") + sentence; };
    if (d.touch) add("GAS and BRAKE drive; " + touchSteering(d, steering) + ".");
    if (d.keyboard)
        add("Arrows or " + keyName(0) + " " + keyName(2) + " " + keyName(1) + " " + keyName(3) +
            " drive and steer; Down brakes and reverses.");
    if (d.pad) add("A controller's left stick steers, its triggers drive and brake.");
    return line;
}

std::string ControlsHint::steerLine(const bh::Input::Devices& d, int32_t steering) {
    if (steering == keys::kSteerTilt && d.touch && d.tiltSensor) return BH_N_("TILT TO STEER");
    if (steering == keys::kSteerTilt && d.touch) return BH_N_("NO TILT READING: THE ARROWS STEER");
    if (steering == keys::kSteerTilt && d.keyboard) return BH_N_("STEER WITH Q / E OR LEFT / RIGHT");
    if (d.pad && !d.keyboard) return BH_N_("LEFT STICK TO STEER");
    return "STEER WITH LEFT / RIGHT OR " + keyName(2) + " / " + keyName(3);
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
    if (Drive) Drive->text = driveLine(devices, steering);
    if (Steer) Steer->text = steerLine(devices, steering);
    if (Settings) Settings->text = settingsLine(devices);
}
