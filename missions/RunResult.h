// RunResult: what the mission panels say about the run just played: the money it earned, the
// balance after it, and why a lost run was lost. The cargo badge on the HUD shows the loss too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Message.h"
#include "platform/ui/Ui.h"

class RunResult : public bh::Component {
public:
    enum class Loss { None, Time, Cargo };
    // Why the current run was lost; the first reason raised wins. Cleared when a mission scene
    // starts. Raised by the clock at zero and by the cargo check.
    static Loss loss;
    static void noteLoss(Loss why);
    // What the game-over payout added to the balance; the award of a goal reached earlier in the
    // run is in the balance but was not paid by the coins. Raised by the clock's payout, cleared
    // when a mission scene starts.
    static int64_t coinsPaid;

    bh::Text* EarnedLine = nullptr;  // on the mission-complete panel
    bh::Text* LostLine = nullptr;    // on the game-over panel: the reason
    bh::Text* PaidLine = nullptr;    // on the game-over panel: what the coins paid
    bh::Image* CargoBadge = nullptr;
    bh::Text* CargoBadgeText = nullptr;
    int32_t StartMoney = 0;  // the balance when this scene started; written on start

    void onStart() override;
    void update() override;

private:
    bh::Message earnedLine_, paidLine_;  // as last made, for the balance and start below
    std::string earnedEnglish_, paidEnglish_;
    int64_t linesBalance_ = 0;
    int64_t linesPaid_ = 0;
    int32_t linesStart_ = 0;
    bool linesMade_ = false;
};
