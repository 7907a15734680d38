// ControlsHint: writes the driving hints of instruction panels and HUDs from the controls that
// work here: the devices this machine has and the steering type the player chose.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "platform/ui/Message.h"
#include "platform/ui/Ui.h"

class ControlsHint : public bh::Component {
public:
    bh::Text* Drive = nullptr;     // an instruction panel's line: every control that drives here
    bh::Text* Steer = nullptr;     // a short HUD line where the steering type has no control on screen
    bh::Text* Settings = nullptr;  // the options card's line on how a setting is changed

    // Steering types as the settings store keeps them: 0 arrows, 1 tilt, 2 wheel.
    static bh::Message driveLine(const bh::Input::Devices& devices, int32_t steering);
    static bh::Message steerLine(const bh::Input::Devices& devices, int32_t steering);
    // Taps on a touch screen, clicks or keys on a desktop, the A button on a controller alone.
    static std::string settingsLine(const bh::Input::Devices& devices);

    // Every frame: a controller can be plugged in while a panel is up.
    void onEnable() override;
    void update() override;
};
