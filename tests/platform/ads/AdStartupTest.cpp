// Start-up builds the local ad network from the build settings and the per-run overrides.
#include <gtest/gtest.h>

#include "platform/ads/LocalAdService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Startup.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// Runs setUpAdService on an engine for a shipped game, then reads the resulting LocalAdService's
// config. Units come from the build settings, while fill rate, latency and seed come from the
// overrides when given and from the build otherwise.
TEST(AdStartupTest, TheNetworkTakesTheBuildUnitsAndTheRunsOverrides) {
    Engine engine(bh::test::shippedGame("missions"));
    // The four values are, in order, fill rate, latency, seed and show seconds, as the checks
    // below read them back.
    ASSERT_TRUE(setUpAdService(engine, AdOverrides{0.25, 2.0, 9, 3.0}));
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
    const BuildSettings& b = engine.system().build();
    EXPECT_EQ(ads->config().fillRate, b.adFillRate);
    EXPECT_EQ(ads->config().latencySeconds, b.adLatencySeconds);
    EXPECT_EQ(ads->config().seed, b.adSeed);
    // The show time falls back to zero, not to a build value, and a headless advert with zero
    // closes at the following update.
    EXPECT_EQ(ads->config().headlessShowSeconds, 0.0);
}

}  // namespace
