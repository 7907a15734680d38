// The sandbox timer: one tick a second down to zero, and no wrap at the bottom of its range.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "sandbox/SandboxGame.h"

namespace {

TEST(SandboxTimer, CountsDownOncePerSecondAndStopsAtTheBottom) {
    struct Case {
        int32_t start;
        std::vector<std::string> ticks;  // the log lines, in order
        int32_t end;
    };
    const Case cases[] = {
        {3, {"sandbox: tick 2", "sandbox: tick 1", "sandbox: tick 0"}, 0},
        {0, {"sandbox: tick -1"}, -1},
        {INT32_MIN, {"sandbox: tick " + std::to_string(INT32_MIN)}, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::vector<std::string> log;
        bh::setLogSink([&](std::string_view line) { log.emplace_back(line); });
        {
            bh::Engine engine{bh::EngineOptions{}};
            auto* timer = engine.scenes().createObject("timer")->addComponent<SandboxTimer>();
            timer->ticks = c.start;
            for (int i = 0; i < 6 * 60 + 5; ++i) engine.tick(1.0f / 60.0f);
            EXPECT_EQ(timer->ticks, c.end);
        }
        bh::setLogSink({});
        EXPECT_EQ(log, c.ticks);
    }
}

}  // namespace
