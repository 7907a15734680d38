// Start-up builds the local ad network from the build settings and the per-run overrides.
#include <gtest/gtest.h>

#include "platform/ads/LocalAdService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Startup.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// The four braced overrides land by position: 0.25 is the fill rate, 2.0 the latency, 9 the seed
// and 3.0 the headless show time. The unit ids have no override here, so they are compared with
// the engine's own build settings.
TEST(AdStartupTest, TheNetworkTakesTheBuildUnitsAndTheRunsOverrides) {
    Engine engine(bh::test::shippedGame("missions"));
    ASSERT_TRUE(setUpAdService(engine, AdOverrides{0.25, 2.0, 9, 3.0}));
    // The cast gives null for any other kind of service, so the assertion after it must come
    // before the first use of ads.
    auto* ads = dynamic_cast<LocalAdService*>(engine.ads());
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->configured());
    const BuildSettings& b = engine.system().build();
    const LocalAdConfig& c = ads->config();
    EXPECT_EQ(c.interstitialUnit, b.interstitialUnit);
    EXPECT_EQ(c.rewardedUnit, b.rewardedUnit);
    EXPECT_EQ(c.bannerUnit, b.bannerUnit);
    EXPECT_EQ(c.fillRate, 0.25);
    EXPECT_EQ(c.latencySeconds, 2.0);
    EXPECT_EQ(c.seed, 9u);
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.headlessShowSeconds, 3.0);
}

TEST(AdStartupTest, WithoutOverridesTheBuildValuesStandAndAdvertsCloseAtTheNextFrame) {
    Engine engine(bh::test::shippedGame("missions"));
    ASSERT_TRUE(setUpAdService(engine, AdOverrides{}));
    auto* ads = dynamic_cast<LocalAdService*>(engine.ads());
    ASSERT_NE(ads, nullptr);
    // Expected values come from the settings the engine holds, not from literals, so retuning them
    // does not break this test.
    const BuildSettings& b = engine.system().build();
    EXPECT_EQ(ads->config().fillRate, b.adFillRate);
    EXPECT_EQ(ads->config().latencySeconds, b.adLatencySeconds);
    EXPECT_EQ(ads->config().seed, b.adSeed);
    EXPECT_EQ(ads->config().headlessShowSeconds, 0.0);
}

// A player never meets the stand-in's placeholder adverts unless asked for by a fill rate;
// scripted runs and tests keep the network of the build settings.
TEST(AdStartupTest, APlayersRunGetsNoFillUnlessOneIsAskedFor) {
    struct Case {
        const char* name;
        double asked;
        bool playerRun;
        double expected;  // negative: the build settings' value
    };
    const Case cases[] = {
        {"player, nothing asked", -1, true, 0.0}, {"player asks for adverts", 0.6, true, 0.6},
        {"player asks for none", 0.0, true, 0.0}, {"scripted run, nothing asked", -1, false, -1},
        {"scripted run asks", 0.3, false, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row keeps one row's ad service from reaching the next.
        Engine engine(bh::test::shippedGame("levels"));
        AdOverrides overrides;
        overrides.fillRate = c.asked;
        overrides.playerRun = c.playerRun;
        ASSERT_TRUE(setUpAdService(engine, overrides));
        auto* ads = dynamic_cast<LocalAdService*>(engine.ads());
        ASSERT_NE(ads, nullptr);
        EXPECT_TRUE(ads->configured());
        // The settings are read afresh from the asset file, so the expected rate does not depend
        // on what set-up left in the engine.
        BuildSettings shipped;
        std::string error;
        ASSERT_TRUE(loadBuildSettings(engine.assetPath("config/build.json"), shipped, error)) << error;
        // A row expecting -1 is checked against the file's adFillRate, while 0.0 is not negative
        // and so stands as a real expectation of no adverts.
        EXPECT_EQ(ads->config().fillRate, c.expected < 0 ? shipped.adFillRate : c.expected);
    }
}

}  // namespace
