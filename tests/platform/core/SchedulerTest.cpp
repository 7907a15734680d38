// Delayed calls under real frame times: repeating calls keep their own schedule, and calls made
// while the due calls run wait for the next pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace bh;

namespace {

class Caller : public Component {
public:
    std::vector<std::string> calls;
    int frame = 0;  // set by the test before each tick
    void update() override {}
    void Ping() { calls.push_back("ping@" + std::to_string(frame)); }
    void Chain() {
        calls.push_back("chain@" + std::to_string(frame));
        invoke("Ping", 0);
        after(0, [this] { calls.push_back("after@" + std::to_string(frame)); });
    }
};

}  // namespace

BH_REGISTER(Caller) {
    c.op("Ping", &Caller::Ping).op("Chain", &Caller::Chain);
}

namespace {

// Uneven frames (exact binary fractions, so that "due" is never a rounding question): a call
// re-armed from the frame in which it ran, instead of from its own due time, falls behind by a
// part of a frame every period.
TEST(Scheduler, RepeatingCallsKeepTheirScheduleUnderUnevenFrames) {
    const float pattern[] = {0.0625f, 0.125f, 0.03125f, 0.25f, 0.015625f, 0.1875f, 0.09375f};
    struct Case {
        float first, period;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, 0.25f}, Case{0.0f, 0.75f}}) {
        SCOPED_TRACE(std::to_string(c.first) + " then every " + std::to_string(c.period));
        Engine engine{EngineOptions{}};
        auto* caller = engine.scenes().createObject("caller")->addComponent<Caller>();
        caller->invokeRepeating("Ping", c.first, c.period);
        double now = 0;
        for (int i = 0; now < 120.0; ++i) {
            const float dt = pattern[i % 7];
            engine.tick(dt);
            now += dt;
            // Calls due at first, first + period, ... up to now have run, each once.
            const long due =
                now < c.first ? 0 : static_cast<long>(std::floor((now - c.first) / c.period)) + 1;
            ASSERT_EQ(static_cast<long>(caller->calls.size()), due) << "after " << now << " s";
        }
    }
}

TEST(Scheduler, CallsMadeByADelayedCallRunInTheNextPass) {
    Engine engine{EngineOptions{}};
    auto* caller = engine.scenes().createObject("caller")->addComponent<Caller>();
    caller->frame = 1;
    engine.tick(1.0f / 60);
    caller->invoke("Chain", 0);
    for (int f = 2; f <= 4; ++f) {
        caller->frame = f;
        engine.tick(1.0f / 60);
    }
    // Already due when made (a delay of 0), still not run inside the pass that made them.
    EXPECT_EQ(caller->calls, (std::vector<std::string>{"chain@2", "ping@3", "after@3"}));
}

// Frame times of common rates are not exact in float: 50 frames of float(1/50) s add up to
// 0.99999998 s. A call due after a whole number of frames runs on that frame, never one late.
TEST(Scheduler, ACallDueAfterWholeFramesRunsOnThatFrame) {
    struct Case {
        int hertz;
        float delay;
    };
    for (const Case& c :
         {Case{50, 1.0f}, Case{50, 3.0f}, Case{60, 1.0f}, Case{30, 2.0f}, Case{144, 1.0f}, Case{50, 0.1f}}) {
        SCOPED_TRACE(std::to_string(c.hertz) + " Hz, " + std::to_string(c.delay) + " s");
        Engine engine{EngineOptions{}};
        auto* caller = engine.scenes().createObject("caller")->addComponent<Caller>();
        caller->invoke("Ping", c.delay);
        caller->after(c.delay,
                      [caller] { caller->calls.push_back("after@" + std::to_string(caller->frame)); });
        const int due = static_cast<int>(std::lround(c.delay * static_cast<float>(c.hertz)));
        const float dt = 1.0f / static_cast<float>(c.hertz);
        for (caller->frame = 1; caller->frame <= due + 1; ++caller->frame) engine.tick(dt);
        const std::string at = "@" + std::to_string(due);
        EXPECT_EQ(caller->calls, (std::vector<std::string>{"ping" + at, "after" + at}));
    }
}

}  // namespace
