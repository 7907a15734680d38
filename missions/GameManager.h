// GameManager: the mission clock, the coin count and the player's money.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

namespace bh {
class GameObject;
}

class GameManager : public bh::Component {
public:
    // Class-wide: they outlive every scene and start from these values with the program.
    static int32_t time;                 // remaining whole seconds of the current mission
    static int32_t CoinsCounter;         // coins picked up since this scene's clock started
    static int32_t MoneyCounter;         // the player's money, loaded from the store on start
    static std::string MoneyCounterKey;  // settings key of the money; never changed
    static bool GameOver;                // one-shot notice: the mission is lost
    static bool GameStart;               // the countdown advances only while set
    static bool TimeFreeze;              // holds the countdown while a goal is handled
    static int64_t Earned;               // what the runs of this scene earned, paid or not

    // Pays the player `amount` (a goal's award, the coins' payout) into the money and the store,
    // and counts it as earned; returns what the money took. A run the replay viewer plays earns
    // its amount all the same (its best is checked by it), but pays the player nothing.
    static int64_t pay(int64_t amount);

    bh::Text* TimeCountTxt = nullptr;   // remaining seconds; its object carries an Animation
    bh::Text* CoinCountText = nullptr;  // coins picked up
    bh::GameObject* GameOverPanel = nullptr;
    std::string TimeChanging;  // clip name played on the time text in the last ten seconds

    // Bound to mission 1's start control.
    void GameBegins();
    // The one-second tick; called only by name ("TimeCounter").
    void TimeCounter();

    void onStart() override;
    void update() override;
};
