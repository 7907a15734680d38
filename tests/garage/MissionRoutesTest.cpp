// Every mission of both chains can be driven to its goal in time with the cargo on board: a simple
// pilot follows the road at a steady speed with each chain's own vehicle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/BestRunRace.h"
#include "common/SettingsKeys.h"
#include "missions/GameManager.h"
#include "missions/Mission2Play.h"
#include "missions/MissionPass.h"
#include "missions/MissionsScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Terrain.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/ReplayViewer.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/EngineFixture.h"

namespace {

// Runs one mission per parameter as a closed loop: pilot() reads the car's position and sets the
// steering and throttle axes, the engine ticks once, and the statics of GameManager and
// MissionPass then tell whether the mission is lost or won. The test sets the mission statics and
// the chosen vehicle before it requests the scene. Since those statics outlive each engine, they
// are reset on both sides of every case.
struct Route {
    bool town;
    int32_t mission;
    int32_t vehicle;
};

void resetState() {
    GameManager::GameOver = false;
    GameManager::TimeFreeze = false;
    GameManager::GameStart = false;
    MissionPass::MissionComplete = false;
    MissionPass::clearPart1Flags();
    Mission2Play::MissionNoToPlay = 1;
    Mission2Play::TownMissions = false;
    MissionsScript::PartsMission = false;
    GameManager::time = 0;
    GameManager::CoinsCounter = 0;
    GameManager::MoneyCounter = 0;
}

class MissionRoutesTest : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        resetState();
        bh::setLogSink([](std::string_view) {});
    }
    void TearDown() override {
        bh::setLogSink({});
        resetState();
    }
    // Steers towards the road point 14 m ahead of the nearest one, at about `cruise` m/s.
    void pilot(const std::vector<bh::Vec3>& road, float cruise = 12.0f) {
        auto found = engine.scenes().findObjectsOfType<bh::VehicleController>();
        ASSERT_EQ(found.size(), 1u);
        bh::VehicleController* car = found[0];
        car->touchControls = false;
        const bh::Transform& t = car->gameObject().transform();
        bh::Vec3 p = t.position();
        size_t nearest = 0;
        float best = 1e30f;
        for (size_t i = 0; i < road.size(); ++i) {
            float d = glm::length(bh::Vec2(road[i].x - p.x, road[i].z - p.z));
            if (d < best) best = d, nearest = i;
        }
        size_t ahead = nearest;
        for (float along = 0; along < 14.0f;) {
            size_t next = (ahead + 1) % (road.size() - 1);  // the road is a closed ring
            along += glm::length(bh::Vec2(road[next].x - road[ahead].x, road[next].z - road[ahead].z));
            ahead = next;
        }
        bh::Vec2 to = glm::normalize(bh::Vec2(road[ahead].x - p.x, road[ahead].z - p.z));
        bh::Vec2 forward = glm::normalize(bh::Vec2(t.forward().x, t.forward().z));
        float turn = forward.x * to.y - forward.y * to.x;
        float speed = car->speed();
        engine.input().setAnalog("Horizontal", std::clamp(-turn * 2.5f, -1.0f, 1.0f));
        engine.input().setAnalog("Vertical", speed < cruise ? 1.0f : (speed > cruise + 3.0f ? -0.5f : 0.0f));
    }

    bh::Engine engine{bh::test::shippedGame("missions")};
};

TEST_P(MissionRoutesTest, ReachesTheGoalInTimeWithTheCargo) {
    const Route& r = GetParam();
    ASSERT_TRUE(engine.start());
    Mission2Play::TownMissions = r.town;
    Mission2Play::MissionNoToPlay = r.mission;
    // Forest missions 3 to 5 have two parts; the town has none of these.
    MissionsScript::PartsMission = !r.town && r.mission >= 3;
    GameManager::GameStart = true;  // as after the start control of mission 1
    engine.settings().setInt(keys::kSelectedCar, r.vehicle);
    engine.scenes().loadScene(r.town ? 3 : 4);
    engine.tick(1.0f / 60.0f);  // the load
    engine.tick(1.0f / 60.0f);  // the placement shows the chosen vehicle
    auto terrains = engine.scenes().findObjectsOfType<bh::Terrain>();
    ASSERT_EQ(terrains.size(), 1u);
    const std::vector<bh::Vec3> road = terrains[0]->road;

    const bool twoParts = MissionsScript::PartsMission;
    bool part2 = false;
    // The limit is 12000 frames, or 200 simulated seconds.
    for (int frame = 0; frame < 60 * 200; ++frame) {
        pilot(road);
        if (HasFatalFailure()) return;
        engine.tick(1.0f / 60.0f);
        // Once a part 1 flag has been seen, part2 stays true even if the flags are cleared later.
        // Until then a frozen clock does not count as the goal of a two-part mission.
        if (twoParts && !part2 && MissionPass::anyPart1Complete()) part2 = true;
        ASSERT_TRUE(GameManager::GameStart)
            << "lost after " << frame / 60 << " s with " << GameManager::time << " s left";
        if (GameManager::TimeFreeze && (!twoParts || part2)) {
            EXPECT_GT(GameManager::time, 5) << "too little time left at the goal";
            return;
        }
    }
    FAIL() << "never reached the goal";
}

INSTANTIATE_TEST_SUITE_P(Chains, MissionRoutesTest,
                         ::testing::Values(Route{true, 1, 0}, Route{true, 2, 0}, Route{true, 3, 4},
                                           Route{true, 4, 6}, Route{true, 5, 3}, Route{false, 1, 1},
                                           Route{false, 2, 1}, Route{false, 3, 0}, Route{false, 4, 2},
                                           Route{false, 5, 1}),
                         [](const auto& tested) {
                             return std::string(tested.param.town ? "Town" : "Forest") +
                                    std::to_string(tested.param.mission) + "Vehicle" +
                                    std::to_string(tested.param.vehicle);
                         });

// A mission delivered is its best: the complete panel says NEW BEST with the money and offers
// RACE GHOST, which starts the mission again with the best beside the vehicle even with the
// ghosts off; a slower delivery then comes in behind it, in red, at the best's gates.
using MissionRace = MissionRoutesTest;

TEST_F(MissionRace, TheBestIsRacedAgainAndASlowerRunComesInBehindIt) {
    ASSERT_TRUE(engine.start());
    engine.settings().setInt(keys::kGhosts, 0);
    Mission2Play::TownMissions = true;
    Mission2Play::MissionNoToPlay = 2;
    GameManager::GameStart = true;
    engine.scenes().loadScene(3);
    engine.tick(1.0f / 60.0f);
    engine.tick(1.0f / 60.0f);
    struct Shown {
        std::string text;
        bh::Vec4 colour;
    };
    // Drives the mission's road at `cruise` to the goal; every split shown on the way.
    auto deliver = [&](float cruise) {
        std::vector<Shown> shown;
        const std::vector<bh::Vec3> road = engine.scenes().findObjectsOfType<bh::Terrain>().at(0)->road;
        Mission2Play& run = *engine.scenes().findObjectsOfType<Mission2Play>().at(0);
        bool showing = false;
        for (int frame = 0; frame < 60 * 200 && !GameManager::TimeFreeze && GameManager::GameStart; ++frame) {
            pilot(road, cruise);
            engine.tick(1.0f / 60.0f);
            const auto& label = *run.SplitNote->getComponent<bh::Text>();
            if (run.SplitNote->activeSelf() && (!showing || shown.back().text != label.text))
                shown.push_back({label.text, label.color});
            showing = run.SplitNote->activeSelf();
        }
        // The complete panel comes after the goal's celebration.
        for (int frame = 0; frame < 60 * 20 && !run.MissionComplete->activeSelf(); ++frame)
            engine.tick(1.0f / 60.0f);
        return shown;
    };
    EXPECT_TRUE(deliver(12.0f).empty()) << "no best yet, no splits";
    Mission2Play& first = *engine.scenes().findObjectsOfType<Mission2Play>().at(0);
    ASSERT_TRUE(first.MissionComplete->activeSelf());
    EXPECT_EQ(first.BestNote->getComponent<bh::Text>()->text.rfind("NEW BEST  $", 0), 0u)
        << first.BestNote->getComponent<bh::Text>()->text;
    bh::Replay kept;
    ASSERT_TRUE(BestRunRace::bestOf(Mission2Play::runKey(true, 2), kept));
    EXPECT_EQ(kept.vehicle, first.VehicleNumber) << "the run names the vehicle it was driven in";
    ASSERT_TRUE(first.RaceGhostButton->activeSelf());
    first.RaceGhost(first.RaceGhostButton);
    bh::test::stepFrames(engine, 3);
    ASSERT_NE(engine.scenes().findByName("Ghost"), nullptr) << "RACE GHOST: the best beside the vehicle";
    const std::vector<Shown> behind = deliver(8.0f);
    ASSERT_GE(behind.size(), 2u) << "a split at each 100 m of the road";
    for (const Shown& s : behind) {
        EXPECT_EQ(s.text.rfind("+", 0), 0u) << s.text;
        EXPECT_GT(s.colour.r, s.colour.g) << s.text << ": behind shows red";
    }
}

// A delivered town mission's best plays in the replay viewer, started from the mission menu as a
// player would (in the vehicle the run names, whatever the garage holds now), to the time and
// money it stored. The mission's goal then pays nothing, counts no coin and unlocks nothing: the
// money in memory, the settings and the unlocks are the player's as they were.
TEST_F(MissionRace, AWatchedBestVerifiesAndLeavesTheMoneyAsItWas) {
    ASSERT_TRUE(engine.start());
    constexpr int32_t kDriven = 0, kChosenLater = 1;
    engine.settings().setInt(keys::kSelectedCar, kDriven);
    Mission2Play::TownMissions = true;
    Mission2Play::MissionNoToPlay = 2;
    GameManager::GameStart = true;
    engine.scenes().loadScene(3);
    bh::test::stepFrames(engine, 2);
    const std::vector<bh::Vec3> road = engine.scenes().findObjectsOfType<bh::Terrain>().at(0)->road;
    for (int frame = 0; frame < 60 * 200 && !GameManager::TimeFreeze && GameManager::GameStart; ++frame) {
        pilot(road);
        engine.tick(1.0f / 60.0f);
    }
    ASSERT_TRUE(GameManager::TimeFreeze) << "delivered";
    bh::test::stepFrames(engine, 60 * 6);
    bh::Replay best;
    ASSERT_TRUE(BestRunRace::bestOf(Mission2Play::runKey(true, 2), best));
    ASSERT_GT(best.money, 0);
    EXPECT_EQ(best.vehicle, kDriven);

    engine.input().setAnalog("Horizontal", 0);
    engine.input().setAnalog("Vertical", 0);
    engine.scenes().loadScene(1);
    bh::test::stepFrames(engine, 3);
    engine.settings().setInt(keys::kSelectedCar, kChosenLater);
    const auto values = engine.settings().values();
    const int32_t money = GameManager::MoneyCounter;
    const int32_t unlocked = MissionsScript::TownMissionCount;
    ASSERT_EQ(money, engine.settings().getInt(GameManager::MoneyCounterKey, 0));

    bh::ReplayViewer* viewer = bh::ReplayViewer::watch(std::make_shared<const bh::Replay>(best), false);
    const bh::ComponentId id = viewer->id();
    auto live = [&] { return dynamic_cast<bh::ReplayViewer*>(engine.scenes().find(id)); };
    int32_t coinsSeen = 0;
    int drivenShown = -1;  // the run's vehicle, alone, stood at the start of the playing
    for (int frame = 0; frame < 60 * 200 && live() && !live()->done(); ++frame) {
        engine.tick(1.0f / 60.0f);
        coinsSeen = std::max(coinsSeen, GameManager::CoinsCounter);
        if (live() && live()->state == "playing" && drivenShown < 0) {
            Mission2Play& m = *engine.scenes().findObjectsOfType<Mission2Play>().at(0);
            drivenShown = m.Vehicle.at(kDriven)->activeSelf() && !m.Vehicle.at(kChosenLater)->activeSelf();
        }
        EXPECT_EQ(GameManager::MoneyCounter, money) << "paid while watching, at frame " << frame;
        if (HasFailure()) break;
    }
    ASSERT_NE(live(), nullptr);
    EXPECT_EQ(live()->state, "verified") << live()->message;
    EXPECT_NEAR(live()->finishTime, best.finishTime, bh::ReplayViewer::kFinishTolerance);
    EXPECT_EQ(engine.scenes().currentIndex(), 3);
    Mission2Play& watched = *engine.scenes().findObjectsOfType<Mission2Play>().at(0);
    EXPECT_EQ(watched.VehicleNumber, kDriven) << "driven in the run's vehicle, not the garage's";
    EXPECT_EQ(drivenShown, 1);
    bh::test::stepFrames(engine, 60 * 6);
    EXPECT_TRUE(watched.MissionComplete->activeSelf()) << "the mission saw its own goal";
    EXPECT_FALSE(watched.RateUsPanel->activeSelf()) << "no rating asked for a watched run";
    EXPECT_EQ(GameManager::MoneyCounter, money) << "the goal paid nothing (coins seen: " << coinsSeen << ")";
    EXPECT_EQ(MissionsScript::TownMissionCount, unlocked) << "no unlock, even in memory";
    EXPECT_EQ(engine.settings().values(), values) << "no money, count or choice stored";

    // The complete panel's WATCH REPLAY plays it again; BACK and the mission list's WATCH too.
    auto clickNamed = [&](const char* name) {
        bh::GameObject* o = engine.scenes().findByName(name, true);
        auto* button = o && o->activeInHierarchy() ? o->getComponent<bh::Button>() : nullptr;
        if (button) button->click();
        return button != nullptr;
    };
    auto verdict = [&] {
        for (int frame = 0; frame < 60 * 200; ++frame) {
            bh::ReplayViewer* v = bh::ReplayViewer::current();
            if (!v || v->done()) break;
            engine.tick(1.0f / 60.0f);
        }
        bh::ReplayViewer* v = bh::ReplayViewer::current();
        return v ? v->state : std::string("gone");
    };
    ASSERT_TRUE(clickNamed("WatchReplay")) << "offered after a watched run";
    EXPECT_EQ(verdict(), "verified");
    EXPECT_EQ(GameManager::MoneyCounter, money);
    bh::ReplayViewer::current()->backToMenu();
    engine.scenes().loadScene(1);
    bh::test::stepFrames(engine, 3);
    EXPECT_FALSE(engine.scenes().findByName("town1Watch", true)->activeSelf()) << "mission 1 has no run";
    ASSERT_TRUE(clickNamed("town2Watch"));
    EXPECT_EQ(verdict(), "verified");
    EXPECT_EQ(bh::ReplayViewer::current()->returnScene, 1) << "BACK goes to the mission menu";
    EXPECT_EQ(engine.settings().values(), values);

    // Back in the player's game, the player's delivery pays again.
    bh::ReplayViewer::current()->backToMenu();
    bh::test::stepFrames(engine, 3);
    EXPECT_EQ(bh::ReplayViewer::current(), nullptr);
    EXPECT_EQ(GameManager::MoneyCounter, money);
    EXPECT_EQ(GameManager::pay(7), 7);
    EXPECT_EQ(engine.settings().getInt(GameManager::MoneyCounterKey, 0), money + 7);
}

}  // namespace
