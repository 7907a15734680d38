// The garage: purchases, the choice of vehicle for the mission, the popups and the showroom controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/SettingsKeys.h"
#include "missions/GameManager.h"
#include "missions/Mission2Play.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "shell/VehicleSelection.h"

namespace {

// Builds a small garage by hand in a bare engine and checks its rules for buying, selecting,
// stepping and turning without the shipped scene. A test writes the settings and mission statics
// first, then calls build() and frame(), because the garage reads its stored money and ownership
// when it starts. After that it steps to a vehicle and calls the action. Stored values and popups
// can be checked at once, while the Buy and Select buttons and the money text follow on the next
// frame.
class GarageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Mission2Play::MissionNoToPlay = 1;
        Mission2Play::TownMissions = false;
        GameManager::MoneyCounter = 0;
        // The sink captures this fixture, so TearDown has to replace it. Members are destroyed in
        // reverse order, so log goes before engine, and a line logged during engine shutdown would
        // otherwise reach a dead vector.
        bh::setLogSink([this](std::string_view line) { log.emplace_back(line); });
        // Scene indices 0..4 exist, so that the garage's load requests are accepted.
        engine.scenes().setSceneList({"menu", "missions", "garage", "town", "forest"});
    }
    void TearDown() override {
        bh::setLogSink({});
        Mission2Play::MissionNoToPlay = 1;
        Mission2Play::TownMissions = false;
    }

    // The garage as its scene holds it: seven vehicles (only 0 shown), four buttons, two hidden
    // popups, the hidden loading image and the money text.
    void build() {
        bh::GameObject* root = engine.scenes().createObject("Garage");
        // The component is added before its fields are filled, so no frame may run until build()
        // has returned.
        garage = root->addComponent<VehicleSelection>();
        for (int i = 0; i < keys::kVehicleCount; ++i) {
            bh::GameObject* v = engine.scenes().createObject("Vehicle" + std::to_string(i), root);
            v->setActive(i == 0);
            garage->Vehicle.push_back(v);
        }
        auto button = [&](const char* name) {
            return engine.scenes().createObject(name, root)->addComponent<bh::Button>();
        };
        garage->NextBtn = button("Next");
        garage->PrevBtn = button("Previous");
        garage->BuyBtn = button("Buy");
        garage->SelectBtn = button("Select");
        garage->SuvPop = hidden("SuvPop", root);
        garage->NotEnoughMoney = hidden("NotEnoughMoney", root);
        garage->LoadImage = hidden("Loading", root);
        garage->MoneyTxt = engine.scenes().createObject("Money", root)->addComponent<bh::Text>();
    }
    bh::GameObject* hidden(const char* name, bh::GameObject* parent) {
        bh::GameObject* o = engine.scenes().createObject(name, parent);
        o->setActive(false);
        return o;
    }
    void frame() { engine.tick(1.0f / 60.0f); }
    // Steps n times from the vehicle now shown; n is not a target index. After showVehicle(3),
    // showVehicle(10) asks for 13 and stops at 6.
    void showVehicle(int n) {
        for (int i = 0; i < n; ++i) garage->NextVehicle();
    }
    // Matches a whole line, not a part of one.
    bool logged(const std::string& line) const {
        for (const auto& l : log)
            if (l == line) return true;
        return false;
    }
    bh::SettingsStore& store() { return engine.settings(); }

    bh::Engine engine{bh::EngineOptions{}};
    VehicleSelection* garage = nullptr;
    std::vector<std::string> log;
};

TEST_F(GarageTest, FreshInstallOwnsOnlyTheVanAndShowsNoMoney) {
    build();
    frame();
    EXPECT_EQ(garage->CarBought, (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(garage->Money, 0);
    EXPECT_EQ(garage->MoneyTxt->text, "$0");
    EXPECT_EQ(garage->VehicleNumber, 0);
    // Reading never writes: a fresh store stays without money or ownership keys.
    EXPECT_FALSE(store().hasKey(keys::kMoney));
    for (const char* key : keys::kVehicleBought) EXPECT_FALSE(store().hasKey(key)) << key;

    for (int n = 0; n < keys::kVehicleCount; ++n) {
        // Vehicle 0 is checked as the garage opens, without a step, so n stays equal to the shown
        // index.
        if (n > 0) garage->NextVehicle();
        frame();
        SCOPED_TRACE("vehicle " + std::to_string(n));
        EXPECT_EQ(garage->SelectBtn->gameObject().activeSelf(), n == 0);
        EXPECT_EQ(garage->BuyBtn->gameObject().activeSelf(), n != 0);
        for (int i = 0; i < keys::kVehicleCount; ++i)
            EXPECT_EQ(garage->Vehicle[static_cast<size_t>(i)]->activeSelf(), i == n)
                << "vehicle object " << i;
    }
}

TEST_F(GarageTest, StoredOwnershipAndMoneyAreReadOnStartWhateverSelectedCarHolds) {
    store().setInt(keys::kMoney, 1234);
    // With no key the van counts as owned, but a stored 0 wins over that default, which is why Buy
    // is offered for the van below.
    store().setInt("IsVanBought?", 0);  // written from outside the game
    store().setInt("IsSedanBought?", 1);
    store().setInt(keys::kSelectedCar, 5);
    build();
    frame();
    EXPECT_EQ(garage->CarBought, (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(garage->MoneyTxt->text, "$1234");
    // The garage opens on vehicle 0 even though the stored choice is 5.
    EXPECT_EQ(garage->VehicleNumber, 0);
    EXPECT_TRUE(garage->BuyBtn->gameObject().activeSelf());
}

TEST_F(GarageTest, ArrowsStopAtBothEndsWithoutWrapping) {
    build();
    frame();
    garage->PreviousVehicle();
    frame();
    EXPECT_EQ(garage->VehicleNumber, 0);
    EXPECT_TRUE(garage->Vehicle[0]->activeSelf());
    EXPECT_FALSE(garage->PrevBtn->interactable);
    EXPECT_TRUE(garage->NextBtn->interactable);

    showVehicle(3);
    frame();
    EXPECT_TRUE(garage->PrevBtn->interactable);
    EXPECT_TRUE(garage->NextBtn->interactable);

    // Ten steps from vehicle 3 run past the end; the index must hold at 6, the last of seven, with
    // the extra steps ignored.
    showVehicle(10);
    frame();
    EXPECT_EQ(garage->VehicleNumber, 6);
    EXPECT_TRUE(garage->Vehicle[6]->activeSelf());
    EXPECT_FALSE(garage->Vehicle[5]->activeSelf());
    EXPECT_TRUE(garage->PrevBtn->interactable);
    EXPECT_FALSE(garage->NextBtn->interactable);

    garage->PreviousVehicle();
    frame();
    EXPECT_EQ(garage->VehicleNumber, 5);
    EXPECT_TRUE(garage->Vehicle[5]->activeSelf());
    EXPECT_FALSE(garage->Vehicle[6]->activeSelf());
}

// One purchase attempt from a fresh store holding `money`. `what` becomes part of the test name,
// so it must be unique and made of letters and digits. Both flags are false for the van, where
// nothing is sold and no popup appears.
struct BuyCase {
    const char* what;
    int32_t money;
    int vehicle;
    int32_t moneyAfter;
    bool bought;
    bool popup;
};

class GarageBuyTest : public GarageTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(GarageBuyTest, BuysWhenTheMoneySufficesElseShowsThePopup) {
    const BuyCase& c = GetParam();
    store().setInt(keys::kMoney, c.money);
    build();
    frame();
    showVehicle(c.vehicle);
    garage->BuyVehicle();

    EXPECT_EQ(garage->Money, c.moneyAfter);
    // The new balance must be in the store straight after the purchase, before another frame runs.
    EXPECT_EQ(store().getInt(keys::kMoney, -1), c.moneyAfter);
    EXPECT_EQ(garage->NotEnoughMoney->activeSelf(), c.popup);
    // Starts at 1 because the van is owned from the outset and would not fit the expected 0.
    for (int i = 1; i < keys::kVehicleCount; ++i) {
        const bool now = c.bought && i == c.vehicle;
        EXPECT_EQ(garage->CarBought[static_cast<size_t>(i)], now ? 1 : 0) << "vehicle " << i;
        EXPECT_EQ(store().hasKey(keys::kVehicleBought[static_cast<size_t>(i)]), now) << "vehicle " << i;
    }
    // The van is never for sale and its key is never written.
    EXPECT_FALSE(store().hasKey("IsVanBought?"));
    // The global money of the mission clock is not the garage's to change.
    EXPECT_EQ(GameManager::MoneyCounter, 0);

    // The next frame swaps buy for select on a purchase, and shows the new money.
    frame();
    EXPECT_EQ(garage->SelectBtn->gameObject().activeSelf(), c.bought || c.vehicle == 0);
    EXPECT_EQ(garage->BuyBtn->gameObject().activeSelf(), !(c.bought || c.vehicle == 0));
    EXPECT_EQ(garage->MoneyTxt->text, "$" + std::to_string(c.moneyAfter));
}

// An exact price next to one dollar less pins the comparison: 2000 buys the SUV and leaves 0,
// while 1999 buys nothing and stays 1999. The cases with change check the subtraction, as in 90000
// - 35000 = 55000 for vehicle 5.
INSTANTIATE_TEST_SUITE_P(Prices, GarageBuyTest,
                         ::testing::Values(BuyCase{"SuvExactPriceLeavesZero", 2000, 1, 0, true, false},
                                           BuyCase{"SuvOneShort", 1999, 1, 1999, false, true},
                                           BuyCase{"PassiedWithChange", 20500, 2, 500, true, false},
                                           BuyCase{"SedanOneShort", 24999, 3, 24999, false, true},
                                           BuyCase{"BusExact", 30000, 4, 0, true, false},
                                           BuyCase{"SofieRich", 90000, 5, 55000, true, false},
                                           BuyCase{"LolvoExact", 50000, 6, 0, true, false},
                                           BuyCase{"LolvoOneShort", 49999, 6, 49999, false, true},
                                           BuyCase{"VanIsNotForSale", 100000, 0, 100000, false, false}),
                         [](const auto& tested) { return std::string(tested.param.what); });

// A town scene is 3 and a forest scene is 4, matching the list set in SetUp; -1 means the SUV
// popup is expected in place of a load.
struct SelectCase {
    const char* what;
    bool town;
    int32_t mission;
    int vehicle;
    int scene;  // the scene requested, -1 none
};

class GarageSelectTest : public GarageTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(GarageSelectTest, StoresTheChoiceThenLoadsTheMissionOrShowsTheSuvPopup) {
    const SelectCase& c = GetParam();
    Mission2Play::TownMissions = c.town;
    Mission2Play::MissionNoToPlay = c.mission;
    // No vehicle has index 9, so finding c.vehicle afterwards proves that this selection wrote it.
    store().setInt(keys::kSelectedCar, 9);
    build();
    frame();
    showVehicle(c.vehicle);
    // Called directly rather than through the button: the store is fresh, so vehicles other than
    // the van are unowned here, and the method still accepts them.
    garage->SelectedVehicle();

    // The choice is stored (and logged) even when the popup refuses the mission.
    EXPECT_EQ(store().getInt(keys::kSelectedCar), c.vehicle);
    EXPECT_TRUE(logged("wa" + std::to_string(c.vehicle)));
    EXPECT_EQ(engine.scenes().requestedIndex(), c.scene);
    EXPECT_EQ(garage->LoadImage->activeSelf(), c.scene >= 0);
    EXPECT_EQ(garage->SuvPop->activeSelf(), c.scene < 0);
    EXPECT_FALSE(garage->NotEnoughMoney->activeSelf());
}

// The town takes whichever vehicle is shown. Forest missions 1, 2 and 5 load with vehicle 1 and
// refuse the others tried here, while missions 3 and 4 load with vehicles 0 and 4.
INSTANTIATE_TEST_SUITE_P(
    Chains, GarageSelectTest,
    ::testing::Values(SelectCase{"TownAnyVehicle", true, 1, 0, 3},
                      SelectCase{"TownMission5Bus", true, 5, 4, 3},
                      SelectCase{"TownMission2Suv", true, 2, 1, 3}, SelectCase{"Forest1Suv", false, 1, 1, 4},
                      SelectCase{"Forest1Van", false, 1, 0, -1}, SelectCase{"Forest2Lolvo", false, 2, 6, -1},
                      SelectCase{"Forest5Sedan", false, 5, 3, -1}, SelectCase{"Forest5Suv", false, 5, 1, 4},
                      SelectCase{"Forest3Van", false, 3, 0, 4}, SelectCase{"Forest4Bus", false, 4, 4, 4}),
    [](const auto& tested) { return std::string(tested.param.what); });

// Raises both popups, one by trying to buy vehicle 2 with 10 dollars and one by a refused mission.
// Half a second of frames must close neither, and opening the second must not hide the first.
TEST_F(GarageTest, PopupsStayUntilTheSceneClosesThem) {
    store().setInt(keys::kMoney, 10);
    build();
    frame();
    showVehicle(2);
    garage->BuyVehicle();
    garage->SelectedVehicle();  // a forest mission 1 with the wrong vehicle
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(garage->NotEnoughMoney->activeSelf());
    EXPECT_TRUE(garage->SuvPop->activeSelf());
}

TEST_F(GarageTest, ShownVehicleTurnsAboutItsOwnUpAtSpeed) {
    build();
    // A tilted vehicle still turns about its own up, not the world's.
    bh::Transform& t = garage->Vehicle[0]->transform();
    // The 30 degree tilt separates the vehicle's up from the world's; on a level vehicle, turning
    // about either would look the same.
    t.setRotation(bh::Quat(glm::angleAxis(glm::radians(30.0f), bh::Vec3(1, 0, 0))));
    t.setPosition({2, 1, 3});
    // Both axes are taken before the first frame, since the garage begins turning the vehicle as
    // soon as it ticks.
    const bh::Vec3 up = t.up();
    const bh::Vec3 forward = t.forward();
    garage->Speed = 45;
    // Speed is in degrees per second, so 60 frames of 1/60 s at 45 should turn the vehicle by 45
    // degrees.
    for (int i = 0; i < 60; ++i) frame();  // one second
    EXPECT_NEAR(glm::dot(t.up(), up), 1.0f, 1e-4f);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp.
    EXPECT_NEAR(glm::degrees(std::acos(std::clamp(glm::dot(t.forward(), forward), -1.0f, 1.0f))), 45.0f,
                0.5f);
    // An unchanged position shows that the vehicle spins in place instead of circling some other
    // point.
    EXPECT_NEAR(glm::length(t.position() - bh::Vec3(2, 1, 3)), 0.0f, 1e-4f);
    // Hidden vehicles keep still.
    EXPECT_EQ(garage->Vehicle[1]->transform().rotation(), bh::Quat(1, 0, 0, 0));
}

}  // namespace
