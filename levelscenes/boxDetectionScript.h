// boxDetectionScript: the level clock of the level-scene run, on the rig canvas.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
class Text;
class VehicleController;
}  // namespace bh

class boxDetectionScript : public bh::Component {
public:
    bh::GameObject* truck = nullptr;
    bh::VehicleController* carbrains = nullptr;
    bh::GameObject* mainGamePanel = nullptr;
    bh::GameObject* suddendeath = nullptr;
    bool sg = false;    // the panel's start flag, copied every frame
    float counter = 0;  // seconds the level has been running
    std::string suddenDeath;
    bh::Text* t1 = nullptr;
    float timerCount = 60;  // countdown length in seconds

    void onStart() override;
    void update() override;
    // The pause control: shows the panel with "Resume Game", or hides it again.
    void menuActivation();

private:
    void gameRestart();
};
