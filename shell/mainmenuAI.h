// mainmenuAI: the main menu's options (steering type, sound) and its ways out of the game.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

namespace bh {
class GameObject;
}

class mainmenuAI : public bh::Component {
public:
    bh::GameObject* playerChoice = nullptr;  // the options panel
    bh::Image* gyro = nullptr;               // steering type 1, tilt
    bh::Image* steer = nullptr;              // steering type 2, on-screen wheel
    bh::Image* arrow = nullptr;              // steering type 0, on-screen arrows
    bh::Image* tick = nullptr;               // sound on
    bh::Image* cross = nullptr;              // sound off
    int32_t c = 0;
    int32_t aud = 0;

    void onCreate() override;

    void OptionsButton();
    void selectController();
    void toggleSound();
    void MoreGames();
    void EndGame();

private:
    void applySteeringImages();
    void applySound();
};
