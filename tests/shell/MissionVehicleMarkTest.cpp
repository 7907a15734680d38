// The missions menu's mark on a forest mission that needs a vehicle the player does not own.
#include <gtest/gtest.h>

#include "common/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "shell/MissionVehicleMark.h"
#include "tests/support/EngineFixture.h"

namespace {

// Each row builds a card with its mark hidden, runs one frame and reads the result. The gap is
// 2000 minus the money: 1999 leaves $1, a debt of 50 gives $2050, and at exactly 2000 the text
// turns into the advice to buy.
TEST(MissionVehicleMarkTest, ShownForTheSuvMissionsUntilTheSuvIsOwnedWithTheMoneyStillMissing) {
    struct Case {
        int32_t mission;
        int32_t suvOwned;
        int32_t money;
        bool shown;
        const char* gap;
    };
    const Case cases[] = {
        {1, 0, 0, true, "$2000 more to earn"},
        {2, 0, 1999, true, "$1 more to earn"},
        {5, 0, 2000, true, "Buy it in the garage"},
        {5, 0, -50, true, "$2050 more to earn"},
        {1, 1, 0, false, ""},
        {3, 0, 0, false, ""},  // any vehicle will do
        {4, 0, 0, false, ""},
        {0, 0, 0, false, ""},  // a card without its mission number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mission " << c.mission << " owned " << c.suvOwned << " money " << c.money);
        // A new engine for each row keeps the money and ownership of one row out of the next.
        bh::Engine engine{bh::EngineOptions{}};
        // Index 1 of the bought keys is the SUV's flag.
        engine.settings().setInt(keys::kVehicleBought[1], c.suvOwned);
        engine.settings().setInt(keys::kMoney, c.money);
        bh::GameObject* card = engine.scenes().createObject("Mission");
        auto* mark = card->addComponent<MissionVehicleMark>();
        mark->Mission = c.mission;
        mark->Mark = engine.scenes().createObject("VehicleMark", card);
        // Hidden at the start, so a mark that is shown can only be the component's work. The texts
        // are its children and must be filled in by the same frame that shows it.
        mark->Mark->setActive(false);
        mark->Need = engine.scenes().createObject("Need", mark->Mark)->addComponent<bh::Text>();
        mark->Gap = engine.scenes().createObject("Gap", mark->Mark)->addComponent<bh::Text>();
        bh::test::stepFrames(engine, 1);
        EXPECT_EQ(mark->Mark->activeSelf(), c.shown);
        // When the mark is not needed, both texts must stay empty as well.
        EXPECT_EQ(mark->Need->text, c.shown ? "NEEDS SUV  $2000" : "");
        EXPECT_EQ(mark->Gap->text, c.gap);
    }
}

}  // namespace
