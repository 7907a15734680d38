// The result lines: written every frame from the mission's own state, so a panel is right the
// moment it is shown, whichever way it was reached.
#include "missions/RunResult.h"

#include <string>

#include "missions/GameManager.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Language.h"

// Keeps the result of the current run and puts it into words. The loss reason and the coins paid
// are static, so code elsewhere can report them without holding this component; onStart clears
// both and takes the opening balance, and update turns them into text.
RunResult::Loss RunResult::loss = RunResult::Loss::None;
int64_t RunResult::coinsPaid = 0;

BH_REGISTER(RunResult) {
    c.field("EarnedLine", &RunResult::EarnedLine)
        .field("LostLine", &RunResult::LostLine)
        .field("PaidLine", &RunResult::PaidLine)
        .field("CargoBadge", &RunResult::CargoBadge)
        .field("CargoBadgeText", &RunResult::CargoBadgeText)
        .field("StartMoney", &RunResult::StartMoney, bh::Access::Private);
}

namespace {

constexpr bh::Vec4 kBadgeLost{0.78f, 0.16f, 0.14f, 0.92f};

}  // namespace

void RunResult::noteLoss(Loss why) {
    // If the clock runs out and the cargo falls afterwards, the reason stays Time.
    if (loss == Loss::None) loss = why;
}

void RunResult::onStart() {
    loss = Loss::None;
    coinsPaid = 0;
    // The baseline for the earned line, so it has to be read before the run pays anything in.
    StartMoney = bh::services().settings->getInt(GameManager::MoneyCounterKey, 0);
}

void RunResult::update() {
    const int64_t balance = GameManager::MoneyCounter;
    // The lines are made again only when the money moved: this runs every frame of a drive.
    if (!linesMade_ || balance != linesBalance_ || StartMoney != linesStart_ || coinsPaid != linesPaid_) {
        // Starting at 500 with a balance of 760 gives 260 earned; money from any source during the
        // run counts.
        earnedLine_ = bh::Message(BH_F_("Earned {earned} this run  -  balance {balance}"))
                          .money("earned", balance - StartMoney)
                          .money("balance", balance);
        paidLine_ = bh::Message(BH_F_("Coins paid {paid}  -  balance {balance}"))
                        .money("paid", coinsPaid)
                        .money("balance", balance);
        earnedEnglish_ = earnedLine_.english();
        paidEnglish_ = paidLine_.english();
        linesBalance_ = balance;
        linesPaid_ = coinsPaid;
        linesStart_ = StartMoney;
        // Without this flag, a first frame with balance, start and payout all 0 would match the
        // initial values and the lines would never be made.
        linesMade_ = true;
    }
    // The label's text is compared each frame, even when the line was not remade, so a label that
    // shows something else is set right again.
    if (EarnedLine && EarnedLine->text != earnedEnglish_) EarnedLine->say(earnedLine_);
    if (PaidLine && PaidLine->text != paidEnglish_) PaidLine->say(paidLine_);
    if (LostLine) {
        switch (loss) {
            case Loss::Time:
                LostLine->text = BH_N_("Time ran out before the goal.");
                break;
            case Loss::Cargo:
                LostLine->text = BH_N_("The cargo fell off the truck.");
                break;
            case Loss::None:
                LostLine->text = "";
                break;
        }
    }
    // The badge is touched only on a cargo loss; otherwise it keeps the look the scene gave it.
    if (loss == Loss::Cargo) {
        if (CargoBadge) CargoBadge->color = kBadgeLost;
        if (CargoBadgeText) CargoBadgeText->text = BH_N_("CARGO LOST");
    }
}
