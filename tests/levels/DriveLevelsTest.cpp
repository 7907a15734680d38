// Every level of both level scenes can be driven to the finish in time with the cargo on board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "levels/AI.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/EngineFixture.h"

namespace {

// Plays each level from the menu choice to the finish with a simulated driver. The test loads the
// scene, picks the level through the controller's button methods and reads the road's centre line
// from the level's objects. Each frame it then finds the truck's segment, aims at a point further
// along the line and sets steering and throttle before the engine ticks. When the controller's
// running flag falls, the panels, the time used and the crates' distance decide the result.
struct DriveCase {
    int scene;
    int level;
};

class DriveLevels : public ::testing::TestWithParam<DriveCase> {
protected:
    bh::Engine engine{bh::test::shippedGame("levels")};

    // The centre line of the chosen level's road, in driving order.
    std::vector<bh::Vec3> route(bh::GameObject& level) {
        std::vector<bh::Vec3> out;
        // The road lies under the level's second child. A level without a "route" object gives an
        // empty list, which the size check in the test stops before any segment is indexed.
        for (bh::GameObject* o : level.child(1)->children())
            if (o->name() == "route")
                for (bh::GameObject* p : o->children()) out.push_back(p->transform().position());
        return out;
    }
};

// A plain driver: follows the slab centres a little ahead and eases off before sharp bends.
TEST_P(DriveLevels, FinishesInTimeWithTheCargo) {
    const DriveCase c = GetParam();
    ASSERT_TRUE(engine.start());
    engine.scenes().loadScene(c.scene);
    const float dt = bh::test::kFrame;
    bh::test::stepFrames(engine, 90);  // past the loading image
    auto ais = engine.scenes().findObjectsOfType<AI>();
    ASSERT_EQ(ais.size(), 1u);
    AI& ai = *ais[0];
    ai.allButtons(c.level);
    // Only level 1 needs this second call before the drive.
    if (c.level == 1) ai.continueBtn();
    bh::GameObject& truck = *ai.car;
    bh::GameObject* level = c.level == 1   ? ai.l1
                            : c.level == 2 ? ai.l2
                            : c.level == 3 ? ai.l3
                            : c.level == 4 ? ai.l4
                                           : ai.l5;
    const std::vector<bh::Vec3> path = route(*level);
    ASSERT_GT(path.size(), 3u);
    auto* body = truck.getComponent<bh::RigidBody>();
    // The segment index only moves forward, so a stretch of road that passes close by cannot
    // capture the truck.
    size_t at = 0;
    bh::Input& input = engine.input();
    int frames = 0;
    // Ends when the controller stops the level, or after 6000 frames if the truck gets stuck.
    while (ai.sg && frames < 100 * 60) {
        const bh::Vec3 p = truck.transform().position();
        // The segment the truck is on, then a point some metres further along the line.
        auto along = [&](size_t k) {
            // The result is 0 at the segment's start and 1 at its end. A truck 12 m along a 10 m
            // segment gives 1.2, so the loop below moves on to the next one.
            const bh::Vec3 d = path[k + 1] - path[k];
            return glm::dot(p - path[k], d) / glm::dot(d, d);
        };
        while (at + 2 < path.size() && along(at) > 1.0f) ++at;
        // The look-ahead grows with speed: at 10 m/s it is 9 + 5 = 14 m.
        float ahead = 9.0f + 0.5f * glm::length(body->velocity());
        size_t k = at;
        // Starts level with the truck on the centre line, clamped so that it never leaves the
        // current segment.
        bh::Vec3 from = path[k] + (path[k + 1] - path[k]) * std::clamp(along(k), 0.0f, 1.0f);
        bh::Vec3 aim = from;
        while (true) {
            const float left = glm::distance(from, path[k + 1]);
            // With 14 m to go and 6 m left on this segment, the walk continues for 8 m on the
            // next. On the last segment the aim runs on past the final point, so the truck keeps
            // straight on over the end.
            if (left >= ahead || k + 2 >= path.size()) {
                aim = from + glm::normalize(path[k + 1] - path[k]) * ahead;
                break;
            }
            ahead -= left;
            from = path[++k];
        }
        const bh::Vec3 to = aim - p;
        const bh::Vec3 fwd = truck.transform().forward();
        const bh::Vec3 right = truck.transform().right();
        // The signed angle to the aim, positive to the right. Unlike a plain sine it keeps growing
        // when the aim lies behind, and full lock is reached at 0.4 rad, about 23 degrees.
        const float angle = std::atan2(glm::dot(to, right), glm::dot(to, fwd));
        input.setAnalog("Horizontal", std::clamp(angle * 2.5f, -1.0f, 1.0f));
        // Slow down for bends: the change of direction over the next slabs.
        float bend = 0;
        // Adds up at most four changes of direction. The bound on j + 2 stops the sum where no
        // further segment exists.
        for (size_t j = at; j + 2 < path.size() && j < at + 4; ++j) {
            const bh::Vec3 a = path[j + 1] - path[j], b = path[j + 2] - path[j + 1];
            bend += std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
        }
        // More than 0.6 rad of bend, about 34 degrees in total, lowers the target from 10 to 7
        // m/s.
        const float wanted = bend > 0.6f ? 7.0f : 10.0f;
        const float speed = glm::length(body->velocity());
        // Brakes only from 2 m/s above the target and coasts in between, which is gentler on the
        // loose crates.
        input.setAnalog("Vertical", speed < wanted ? 1.0f : (speed > wanted + 2 ? -0.4f : 0.0f));
        engine.tick(dt);
        ++frames;
    }
    input.clearAnalog("Horizontal");
    input.clearAnalog("Vertical");
    // Running out of frames also ends the loop, so the panel is what proves the finish.
    EXPECT_TRUE(ai.levelCompletePanel->activeSelf())
        << "scene " << c.scene << " level " << c.level << ": stopped after " << frames / 60.0f << " s at ("
        << truck.transform().position().x << ", " << truck.transform().position().y << ", "
        << truck.transform().position().z << "), segment " << at << " of " << path.size();
    EXPECT_FALSE(ai.gameOverPanel->activeSelf());
    EXPECT_LT(frames / 60.0f, static_cast<float>(ai.timerCount)) << "with time to spare";
    for (int b = 0; b < 2; ++b) {
        const bh::Vec3 box = ai.boxes->child(b)->transform().position();
        // Measured from the truck's own origin; a crate that fell off on the way would lie much
        // further back.
        EXPECT_LT(glm::distance(box, truck.transform().position()), 5.0f)
            << "crate " << b << " still on board";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DriveLevels,
                         ::testing::Values(DriveCase{1, 1}, DriveCase{1, 2}, DriveCase{1, 3}, DriveCase{1, 4},
                                           DriveCase{1, 5}, DriveCase{2, 1}, DriveCase{2, 2}, DriveCase{2, 3},
                                           DriveCase{2, 4}, DriveCase{2, 5}),
                         [](const ::testing::TestParamInfo<DriveCase>& i) {
                             return "Scene" + std::to_string(i.param.scene) + "Level" +
                                    std::to_string(i.param.level);
                         });

}  // namespace
