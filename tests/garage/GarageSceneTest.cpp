// The garage scene as shipped: seven distinct vehicles in garage order, the popups and their close
// controls, the loading image before the mission loads.
#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>
#include <set>
#include <string>

#include "common/SettingsKeys.h"
#include "missions/Mission2Play.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"
#include "shell/VehicleSelection.h"
#include "tests/support/EngineFixture.h"

namespace {

// Loads scene 2 of the shipped "missions" game in a real engine and works the garage both by its
// methods and by clicking its buttons, so the scene's data and bindings are tested along with the
// code. A test picks the town first if it needs it, then calls open() and uses the one
// VehicleSelection that comes back. The Mission2Play statics outlive the engine, so they are put
// back to forest mission 1 both before and after a test.
class GarageSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Mission2Play::MissionNoToPlay = 1;
        Mission2Play::TownMissions = false;
        bh::setLogSink([](std::string_view) {});
    }
    void TearDown() override {
        bh::setLogSink({});
        Mission2Play::MissionNoToPlay = 1;
        Mission2Play::TownMissions = false;
    }
    // Null stands for a failed start, a failed load, or a scene without exactly one
    // VehicleSelection, so callers must assert on the result before using it. The tick gives the
    // garage its first frame.
    VehicleSelection* open() {
        if (!engine.start() || !engine.scenes().loadNow(2)) return nullptr;
        engine.tick(1.0f / 60.0f);
        auto found = engine.scenes().findObjectsOfType<VehicleSelection>();
        return found.size() == 1 ? found[0] : nullptr;
    }
    // The first button under `popup` whose bindings close it.
    bh::Button* closeControl(bh::GameObject* popup) {
        // The search has to reach inactive children, because the popup is still hidden when the
        // test first asks for its control. Comparing the target id rejects a button that hides
        // some other object.
        for (bh::Button* b : popup->getComponentsInChildren<bh::Button>(true))
            for (const bh::ButtonBinding& binding : b->onClick)
                if (binding.operation == "hide" && binding.target == popup->id()) return b;
        return nullptr;
    }

    bh::Engine engine{bh::test::shippedGame("missions")};
};

TEST_F(GarageSceneTest, ShowsSevenDistinctVehiclesInGarageOrderStartingWithTheVan) {
    VehicleSelection* garage = open();
    ASSERT_NE(garage, nullptr);
    ASSERT_EQ(garage->Vehicle.size(), 7u);
    const char* names[] = {"Van", "Suv", "Passied", "Sedan", "Bus", "Sofie", "Lolvo"};
    std::set<std::string> looks;
    for (size_t i = 0; i < 7; ++i) {
        bh::GameObject* v = garage->Vehicle[i];
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->name(), names[i]);
        EXPECT_EQ(v->activeSelf(), i == 0) << names[i];
        // Distinct looks: each vehicle draws a model of its own (or parts whose shapes and colours
        // differ from vehicle to vehicle).
        std::string look;
        for (bh::MeshRenderer* part : v->getComponentsInChildren<bh::MeshRenderer>(true))
            look += part->model.empty()
                        ? part->primitive + glm::to_string(part->color) + glm::to_string(part->size)
                        : part->model + "#" + part->node;
        EXPECT_FALSE(look.empty()) << names[i];
        looks.insert(look);
    }
    // The set drops duplicates, so two vehicles with the same look would leave six entries.
    EXPECT_EQ(looks.size(), 7u);
    EXPECT_EQ(garage->MoneyTxt->text, "$0");
    EXPECT_TRUE(garage->SelectBtn->gameObject().activeSelf());
    EXPECT_FALSE(garage->BuyBtn->gameObject().activeSelf());
}

TEST_F(GarageSceneTest, PopupsOpenFromTheGarageAndCloseWithTheirOwnControl) {
    VehicleSelection* garage = open();
    ASSERT_NE(garage, nullptr);
    for (bh::GameObject* popup : {garage->NotEnoughMoney, garage->SuvPop}) {
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->activeSelf()) << popup->name();
        ASSERT_NE(closeControl(popup), nullptr) << popup->name();
    }

    garage->NextVehicle();  // the SUV, with no money
    garage->BuyBtn->click();
    engine.tick(1.0f / 60.0f);
    EXPECT_TRUE(garage->NotEnoughMoney->activeSelf());
    closeControl(garage->NotEnoughMoney)->click();
    EXPECT_FALSE(garage->NotEnoughMoney->activeSelf());

    garage->PreviousVehicle();  // the van on forest mission 1
    // Select was swapped for Buy while the unowned SUV was shown; this frame brings it back for
    // the owned van.
    engine.tick(1.0f / 60.0f);
    garage->SelectBtn->click();
    EXPECT_TRUE(garage->SuvPop->activeSelf());
    EXPECT_FALSE(engine.scenes().loadRequested());
    closeControl(garage->SuvPop)->click();
    EXPECT_FALSE(garage->SuvPop->activeSelf());
    // The refused van is stored all the same. The default of -1 tells a stored 0 from a missing
    // key.
    EXPECT_EQ(engine.settings().getInt(keys::kSelectedCar, -1), 0);
}

TEST_F(GarageSceneTest, SelectingForTheTownShowsTheLoadingImageAndLoadsTheTown) {
    Mission2Play::TownMissions = true;
    VehicleSelection* garage = open();
    ASSERT_NE(garage, nullptr);
    ASSERT_NE(garage->LoadImage, nullptr);
    EXPECT_FALSE(garage->LoadImage->activeSelf());
    garage->SelectBtn->click();
    EXPECT_TRUE(garage->LoadImage->activeSelf());
    EXPECT_EQ(engine.scenes().requestedIndex(), 3);
    // The click merely requests scene 3; the load itself runs in this tick, which is why the
    // loading image can be checked in between.
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(engine.scenes().currentIndex(), 3);
}

}  // namespace
