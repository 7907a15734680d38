// AudioCue: plays a named sound when its object is shown or hidden during play.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace bh {

// Scene data gives the game its sounds without touching the logic: a game-over panel plays
// "gameover" when shown, a coin plays "coin" when it hides itself. Nothing plays while a scene
// loads or unloads, or when only a parent is hidden.
class AudioCue : public Component {
public:
    std::string sound;           // "coin", "button", "finish", "gameover"
    std::string when = "shown";  // "shown" or "hidden"

    void onEnable() override;
    void onDisable() override;
};

}  // namespace bh
