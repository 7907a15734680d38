// The mission clock: one-second countdown, coin display, game-over payout.
#include "missions/GameManager.h"

#include <string>

#include "common/Counters.h"
#include "common/SettingsKeys.h"
#include "missions/MissionPass.h"
#include "missions/MissionReplayStart.h"
#include "missions/RunResult.h"
#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"

int32_t GameManager::time = 0;
int32_t GameManager::CoinsCounter = 0;
int32_t GameManager::MoneyCounter = 0;
int64_t GameManager::Earned = 0;
std::string GameManager::MoneyCounterKey = keys::kMoney;
bool GameManager::GameOver = false;
bool GameManager::GameStart = false;
bool GameManager::TimeFreeze = false;

BH_REGISTER(GameManager) {
    c.field("TimeCountTxt", &GameManager::TimeCountTxt)
        .field("CoinCountText", &GameManager::CoinCountText)
        .field("GameOverPanel", &GameManager::GameOverPanel)
        .field("TimeChanging", &GameManager::TimeChanging)
        .op("GameBegins", &GameManager::GameBegins)
        .op("TimeCounter", &GameManager::TimeCounter)
        .classWide("time", &GameManager::time)
        .classWide("CoinsCounter", &GameManager::CoinsCounter)
        .classWide("MoneyCounter", &GameManager::MoneyCounter)
        .classWide("MoneyCounterKey", &GameManager::MoneyCounterKey)
        .classWide("GameOver", &GameManager::GameOver)
        .classWide("GameStart", &GameManager::GameStart)
        .classWide("TimeFreeze", &GameManager::TimeFreeze)
        // After Mission2Play (order -10), which must see the game-over notice before it is consumed here.
        .order(0);
}

void GameManager::onStart() {
    MoneyCounter = bh::services().settings->getInt(MoneyCounterKey, 0);
    // A scene started while the notice is still raised gets no ticks at all.
    if (!GameOver) invokeRepeating("TimeCounter", 1.0f, 1.0f);
    CoinsCounter = 0;
    Earned = 0;
}

int64_t GameManager::pay(int64_t amount) {
    Earned += amount;
    if (MissionReplayStart::watching()) return 0;
    const int32_t before = MoneyCounter;
    MoneyCounter = counters::saturatingAdd(MoneyCounter, amount);
    bh::services().settings->setInt(MoneyCounterKey, MoneyCounter);
    return int64_t{MoneyCounter} - before;
}

void GameManager::GameBegins() {
    GameStart = true;
}

void GameManager::TimeCounter() {
    if (GameOver || !GameStart || MissionPass::MissionComplete || TimeFreeze) return;
    --time;
    // A missing display skips only the showing: the countdown must still be able to end.
    if (TimeCountTxt) {
        TimeCountTxt->text = std::to_string(time);
        if (time <= 9) {
            if (auto* anim = TimeCountTxt->gameObject().getComponent<bh::Animation>()) {
                anim->setClip(TimeChanging);
                anim->play();
            }
        }
    }
    if (time == 0) {
        RunResult::noteLoss(RunResult::Loss::Time);
        GameOver = true;
        GameStart = false;
    }
}

void GameManager::update() {
    if (CoinCountText) CoinCountText->text = std::to_string(CoinsCounter);
    if (GameOver) {
        RunResult::coinsPaid = pay(20 * int64_t{CoinsCounter});
        // The notice is consumed even without a panel, so the payout is made once.
        if (GameOverPanel) GameOverPanel->setActive(true);
        GameOver = false;
    }
}
