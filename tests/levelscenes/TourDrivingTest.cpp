// Every level of the tour game can be driven to the finish in time with the crate on board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/BestRunRace.h"
#include "levelscenes/boxDetectionScript.h"
#include "levelscenes/panelScript.h"
#include "levelscenes/persist.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Terrain.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/ReplayViewer.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// Drives the truck through a level frame by frame with a scripted driver and checks that the
// level's finish flag is set before the countdown ends, with no scene rebuild on the way and the
// crate still above the bed. Each frame the driver turns the truck's pose and speed into two axis
// values, the engine ticks, and the loop then looks at the finish flag, the terrain's id and the
// panel. A menu scene is loaded before the level because the rig that carries truck, crate and
// panel comes from there.
struct DriveCase {
    int scene;
    float cruise;  // m/s the driver holds on the straights
};

// A careful driver: follows the road's centre line, slows before bends.
class Driver {
public:
    Driver(std::vector<Vec3> road, Vec3 origin) {
        // Road points are relative to the terrain object; adding its origin puts them in world
        // space, where the truck's pose is.
        for (Vec3 p : road) points_.push_back(p + origin);
    }

    // Steering and throttle for the truck's pose and speed.
    void steer(const Transform& truck, float speed, float cruise, float& horizontal, float& vertical) {
        Vec3 pos = truck.position();
        // Move on along the line once a point is close or behind.
        while (next_ + 1 < points_.size()) {
            // In the truck's frame z points ahead, so a point is passed once it is within 9 m on
            // the flat or no longer ahead. Local (3, 0, 8) is 8.5 m off and is skipped; (3, 0, 12)
            // is 12.4 m off and ends the loop.
            Vec3 local = truck.inverseTransformPoint(points_[next_]);
            if (glm::length(Vec2(local.x, local.z)) > 9.0f && local.z > 0) break;
            ++next_;
        }
        Vec3 aim = lookAhead(pos, 11.0f);
        Vec3 local = truck.inverseTransformPoint(aim);
        // The floor of 0.1 keeps the angle below a quarter turn even when the aim point is beside
        // or behind, and the sign of x still picks the side. An aim 2 m along x and 10 m ahead
        // gives 0.197 rad, so about 0.43 of full lock.
        float angle = std::atan2(local.x, std::max(local.z, 0.1f));
        horizontal = std::clamp(angle * 2.2f, -1.0f, 1.0f);
        float bend = bendAhead(pos);
        // Bends up to about 0.18 rad keep full cruise speed, and from about 0.68 rad the factor
        // stays at 0.45. With cruise 9 and a bend of 0.5 rad the target is 9 * 0.65 = 5.85 m/s.
        float target = cruise * std::clamp(1.2f - bend * 1.1f, 0.45f, 1.0f);
        // Between 0.5 below and 1.5 above the target a light throttle applies, so the driver does
        // not flip between full push and braking every frame.
        vertical = speed < target - 0.5f ? 1.0f : (speed > target + 1.5f ? -0.4f : 0.25f);
    }

private:
    // Walks from pos through the points not yet passed, taking each flat segment length off the
    // distance, and interpolates in the segment where it runs out. With 11 m to go and segments of
    // 4 and 10, the result lies 7/10 along the second. Past the end it gives the last point, so
    // the road must not be empty.
    Vec3 lookAhead(Vec3 pos, float distance) const {
        Vec3 from = pos;
        for (size_t i = next_; i < points_.size(); ++i) {
            Vec3 to = points_[i];
            float d = glm::length(Vec2(to.x - from.x, to.z - from.z));
            if (d >= distance) return from + (to - from) * (distance / d);
            distance -= d;
            from = to;
        }
        return points_.back();
    }
    // The turn (radians) between the road's heading now and 25 m further on.
    float bendAhead(Vec3 pos) const {
        Vec3 a = lookAhead(pos, 4.0f), b = lookAhead(pos, 14.0f), c = lookAhead(pos, 28.0f);
        Vec2 d1(b.x - a.x, b.z - a.z), d2(c.x - b.x, c.z - b.z);
        // Close to the end of the road the three points fall together, and normalizing a zero
        // vector would give NaN. Such a stretch counts as straight.
        if (glm::length(d1) < 0.1f || glm::length(d2) < 0.1f) return 0;
        // Rounding can push the dot product of two unit vectors just past 1, where acos has no
        // result, hence the clamp.
        return std::acos(std::clamp(glm::dot(glm::normalize(d1), glm::normalize(d2)), -1.0f, 1.0f));
    }

    std::vector<Vec3> points_;
    // Index of the first point not yet passed. It only grows, so a Driver serves a single run.
    size_t next_ = 0;
};

class TourDriving : public ::testing::TestWithParam<DriveCase> {
protected:
    void SetUp() override {
        setLogSink([](std::string_view) {});
    }
    void TearDown() override { setLogSink({}); }
};

TEST_P(TourDriving, TheTruckReachesTheFinishInTimeWithTheCrate) {
    const DriveCase& c = GetParam();
    Engine engine{bh::test::shippedGame("tour")};
    ASSERT_TRUE(engine.start());
    const float dt = bh::test::kFrame;
    auto frames = [&](int n) { bh::test::stepFrames(engine, n); };
    frames(2);
    engine.scenes().loadScene(1);
    frames(3);
    engine.scenes().loadScene(c.scene);
    frames(3);

    GameObject* rigObject = engine.scenes().findWithTag("persist");
    ASSERT_NE(rigObject, nullptr);
    persist* rig = rigObject->getComponent<persist>();
    auto* panel = rig->panl->getComponent<panelScript>();
    GameObject* truck = rig->vehicle;
    GameObject* terrainObject = engine.scenes().findByName("Terrain");
    ASSERT_NE(terrainObject, nullptr);
    auto* terrain = terrainObject->getComponent<Terrain>();
    ASSERT_NE(terrain, nullptr);
    Driver driver(terrain->road, terrainObject->transform().position());

    panel->turnOffPanel();
    bool* flags[] = {&rig->l1, &rig->l2, &rig->l3, &rig->l4, &rig->l5, &rig->l6, &rig->l7};
    // Scenes 3 to 9 use l1 to l7 in order, so scene 5 watches l3. Being a reference, it shows a
    // change made during a tick.
    bool& finished = *flags[c.scene - 3];
    int reloads = 0;  // the ground rule builds the scene again
    ObjectId terrainId = terrainObject->id();
    float limit = rig->bxdetectscrpt->timerCount;
    // Five seconds beyond the countdown, so that a timeout is noticed by the panel check in the
    // loop and this cap only guarantees an end.
    int maxFrames = static_cast<int>((limit + 5) / dt);
    int frame = 0;
    for (; frame < maxFrames && !finished; ++frame) {
        float h = 0, v = 0;
        auto* body = truck->getComponent<RigidBody>();
        float speed = body ? glm::length(body->velocity()) : 0.0f;
        driver.steer(truck->transform(), speed, c.cruise, h, v);
        // A full push first, so the keys take over from the on-screen controls.
        if (frame == 0) v = 1.0f;
        engine.input().setAnalog("Horizontal", h);
        engine.input().setAnalog("Vertical", v);
        engine.tick(dt);
        GameObject* t = engine.scenes().findByName("Terrain");
        // A new id under the same name means the scene was built again. Remembering it counts each
        // rebuild once.
        if (t && !(t->id() == terrainId)) {
            ++reloads;
            terrainId = t->id();
        }
        if (!panel->startGame && !finished) break;  // timed out
    }
    EXPECT_TRUE(finished) << "scene " << c.scene << ": stopped at " << truck->transform().position().x << ", "
                          << truck->transform().position().z << " after " << frame * dt << " s";
    EXPECT_EQ(reloads, 0) << "the crate fell on the ground";
    // Simulated time, counted in ticks: the finish must leave more than one second on the
    // countdown.
    EXPECT_LT(frame * dt, limit - 1.0f);
    // The crate is still on the bed.
    Vec3 onBed = truck->transform().inverseTransformPoint(rig->bx->transform().position());
    EXPECT_LT(std::abs(onBed.x), 1.2f);
    EXPECT_GT(onBed.y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, TourDriving,
                         ::testing::Values(DriveCase{3, 9.0f}, DriveCase{4, 9.0f}, DriveCase{5, 9.0f},
                                           DriveCase{6, 8.0f}, DriveCase{7, 12.0f}, DriveCase{8, 12.0f},
                                           DriveCase{9, 11.0f}),
                         [](const auto& tested) {
                             return "Scene" + std::to_string(tested.param.scene) + "At" +
                                    std::to_string(static_cast<int>(tested.param.cruise));
                         });

}  // namespace

namespace {

// A tour level's HUD shows the splits against its best: a first run finished is the best, and a
// second, slower one driven the same way comes in behind it, in red, at the best's gates.
TEST(TourSplits, ASlowerRunComesInBehindTheBestInRed) {
    setLogSink([](std::string_view) {});
    // A game without a data folder keeps its bests for the whole program: another test's finish
    // of this level would be the best already.
    bestruns_detail::memoryBests().clear();
    Engine engine{bh::test::shippedGame("tour")};
    ASSERT_TRUE(engine.start());
    bh::test::stepFrames(engine, 2);
    engine.scenes().loadScene(1);
    bh::test::stepFrames(engine, 3);
    engine.scenes().loadScene(3);
    bh::test::stepFrames(engine, 3);
    persist* rig = engine.scenes().findWithTag("persist")->getComponent<persist>();
    auto* panel = rig->panl->getComponent<panelScript>();
    ASSERT_NE(panel->splitNote, nullptr);
    struct Shown {
        std::string text;
        Vec4 colour;
    };
    // Drives the started level's road at `cruise` to its finish; every split shown on the way.
    auto run = [&](float cruise) {
        GameObject* terrainObject = engine.scenes().findByName("Terrain");
        Driver driver(terrainObject->getComponent<Terrain>()->road, terrainObject->transform().position());
        std::vector<Shown> shown;
        bool showing = false;
        for (int frame = 0; frame < 100 * 60 && panel->startGame; ++frame) {
            float h = 0, v = 0;
            auto* body = rig->vehicle->getComponent<RigidBody>();
            driver.steer(rig->vehicle->transform(), body ? glm::length(body->velocity()) : 0.0f, cruise, h,
                         v);
            engine.input().setAnalog("Horizontal", h);
            engine.input().setAnalog("Vertical", frame == 0 ? 1.0f : v);
            engine.tick(bh::test::kFrame);
            const auto& label = *panel->splitNote->getComponent<Text>();
            if (panel->splitNote->activeSelf() && (!showing || shown.back().text != label.text))
                shown.push_back({label.text, label.color});
            showing = panel->splitNote->activeSelf();
        }
        engine.input().clearAnalog("Horizontal");
        engine.input().clearAnalog("Vertical");
        return shown;
    };
    panel->turnOffPanel();
    EXPECT_TRUE(run(9.0f).empty()) << "no best yet, no splits";
    ASSERT_TRUE(rig->l1) << "the first run finished";
    EXPECT_TRUE(panel->raceGhostButton->activeSelf()) << "a best to race";
    panel->restartGame();
    bh::test::stepFrames(engine, 70);  // the restart waits behind its loading image, then starts
    ASSERT_TRUE(panel->startGame);
    const std::vector<Shown> behind = run(6.5f);
    ASSERT_GE(behind.size(), 2u) << "a split at each 100 m of the road";
    for (const Shown& s : behind) {
        EXPECT_EQ(s.text.rfind("+", 0), 0u) << s.text;
        EXPECT_GT(s.colour.r, s.colour.g) << s.text << ": behind shows red";
    }
    setLogSink({});
}

}  // namespace

namespace {

// Plays the viewer's run out and gives its verdict ("verified ", or "refused " and why).
std::string verdictOf(Engine& engine) {
    for (int frame = 0; frame < 120 * 60; ++frame) {
        ReplayViewer* viewer = ReplayViewer::current();
        if (!viewer || viewer->done()) break;
        engine.tick(bh::test::kFrame);
    }
    ReplayViewer* viewer = ReplayViewer::current();
    return viewer ? viewer->state + " " + viewer->message : std::string("gone");
}

// A driven tour level's best plays in the viewer to its finish at the stored time: from the
// result panel's WATCH REPLAY, from the level card's WATCH, and in a fresh game. The cargo
// settles behind the start panel for as long as the player waits (here the driven run waited
// longer than the viewer does), so this holds only when every run starts from the same state.
TEST(TourWatching, ADrivenLevelsBestVerifiesInTheViewer) {
    bh::Replay best;
    {
        Engine engine{bh::test::shippedGame("tour")};
        ASSERT_TRUE(engine.start());
        bh::test::stepFrames(engine, 2);
        engine.scenes().loadScene(1);
        bh::test::stepFrames(engine, 3);
        EXPECT_FALSE(engine.scenes().findByName("Watch1", true)->activeSelf()) << "no run stored yet";
        engine.scenes().loadScene(3);
        bh::test::stepFrames(engine, 40);
        persist* rig = engine.scenes().findWithTag("persist")->getComponent<persist>();
        auto* panel = rig->panl->getComponent<panelScript>();
        GameObject* terrainObject = engine.scenes().findByName("Terrain");
        Driver driver(terrainObject->getComponent<Terrain>()->road, terrainObject->transform().position());
        panel->turnOffPanel();
        for (int frame = 0; frame < 100 * 60 && panel->startGame; ++frame) {
            float h = 0, v = 0;
            auto* body = rig->vehicle->getComponent<RigidBody>();
            driver.steer(rig->vehicle->transform(), body ? glm::length(body->velocity()) : 0.0f, 9.0f, h, v);
            engine.input().setAnalog("Horizontal", h);
            engine.input().setAnalog("Vertical", frame == 0 ? 1.0f : v);
            engine.tick(bh::test::kFrame);
        }
        engine.input().clearAnalog("Horizontal");
        engine.input().clearAnalog("Vertical");
        ASSERT_TRUE(rig->l1) << "the run finished";
        ASSERT_TRUE(BestRunRace::bestOf("tour/1", best));
        engine.settings().save();
        const auto values = engine.settings().values();

        ASSERT_TRUE(panel->watchReplayButton->activeInHierarchy()) << "the result offers the run";
        panel->watchReplayButton->getComponent<Button>()->click();
        EXPECT_EQ(verdictOf(engine), "verified ");
        EXPECT_EQ(engine.scenes().currentIndex(), 3);

        // Back to the list as the panel's MENU goes: the level's card offers the run too.
        engine.scenes()
            .findWithTag("persist")
            ->getComponent<persist>()
            ->panl->getComponent<panelScript>()
            ->goToForestMenu();
        bh::test::stepFrames(engine, 90);
        ASSERT_EQ(engine.scenes().currentIndex(), 1);
        GameObject* watch = engine.scenes().findByName("Watch1");
        ASSERT_NE(watch, nullptr);
        ASSERT_TRUE(watch->activeInHierarchy()) << "level 1's card offers its run";
        EXPECT_FALSE(engine.scenes().findByName("Watch2", true)->activeSelf()) << "level 2 has none";
        watch->getComponent<Button>()->click();
        EXPECT_EQ(verdictOf(engine), "verified ");
        EXPECT_EQ(engine.scenes().currentIndex(), 3);
        EXPECT_EQ(engine.settings().values(), values) << "watching unlocks and stores nothing";
    }
    Engine engine{bh::test::shippedGame("tour")};
    ASSERT_TRUE(engine.start());
    bh::test::stepFrames(engine, 2);
    engine.scenes().loadScene(1);
    bh::test::stepFrames(engine, 3);
    ReplayViewer::watch(std::make_shared<const bh::Replay>(best), false);
    EXPECT_EQ(verdictOf(engine), "verified ") << "in a fresh game";
}

}  // namespace
