// AdsManager on the local network: the interstitial cycle and retries with real notices.
#include <gtest/gtest.h>

#include "platform/ads/LocalAdService.h"
#include "platform/engine/Engine.h"
#include "shell/AdsManager.h"

using namespace bh;

namespace {

// The manager's build settings and the local service's configuration must name the same units; the
// tests also ask the service about this interstitial unit directly.
const std::string kKey = std::string(86, 'k');
const std::string kInter = "0123456789abcdef";

// Couples a real AdsManager to a LocalAdService, so notices arrive through engine ticks instead of
// being delivered by hand.
class AdsFlowTest : public ::testing::Test {
protected:
    // The service is installed before the manager is added, and ads keeps a plain pointer to it
    // after ownership moves to the engine.
    void startWith(double fill, double latency) {
        BuildSettings& b = engine.system().build();
        b.adKey = kKey;
        b.interstitialUnit = kInter;
        b.rewardedUnit = "fedcba9876543210";
        b.bannerUnit = "00112233445566ff";
        LocalAdConfig c;
        c.interstitialUnit = b.interstitialUnit;
        c.rewardedUnit = b.rewardedUnit;
        c.bannerUnit = b.bannerUnit;
        c.fillRate = fill;
        c.latencySeconds = latency;
        auto owned = std::make_unique<LocalAdService>(c);
        ads = owned.get();
        engine.setAdService(std::move(owned));
        manager = engine.scenes().createObject("Ads")->addComponent<AdsManager>();
    }
    void run(double seconds) {
        // The small margin absorbs rounding: ten additions of 0.1 come to just under 1.0, and
        // without it run(1.0) would tick an eleventh time.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) engine.tick(0.1f);
    }
    const AdUnitModel& unit() const { return ads->screens().debugger.units[0]; }

    Engine engine{EngineOptions{}};
    LocalAdService* ads = nullptr;
    AdsManager* manager = nullptr;
};

TEST_F(AdsFlowTest, AnEarlyRequestOnlyLoadsAndTheNextOneShowsAndTheClosedAdvertIsReplaced) {
    startWith(1.0, 0.5);
    engine.tick(0.1f);
    manager->ShowInterstitial();  // before initialisation: a load that cannot succeed
    run(0.2);
    EXPECT_EQ(unit().shows, 0);
    run(1.0);  // initialised, the set-up load answered
    EXPECT_TRUE(ads->screens().banner.created);
    EXPECT_EQ(ads->screens().banner.background, Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_TRUE(ads->interstitialReady(kInter));
    manager->ShowInterstitial();
    EXPECT_TRUE(ads->showingFullScreen());
    EXPECT_EQ(unit().shows, 1);
    run(0.1);  // headless: closed at the next frame, and a new load starts at once
    EXPECT_FALSE(ads->showingFullScreen());
    EXPECT_EQ(unit().state, AdUnitState::Loading);
    run(0.6);
    EXPECT_TRUE(ads->interstitialReady(kInter));
    EXPECT_EQ(manager->_interstitialretryAttempt, 0);
}

// Nothing is ever filled, so each load fails and schedules the next. After the third load the wait
// is 8 seconds: 7.5 is still too early, and 0.6 more passes it. The fourth failure brings the
// count to 4.
TEST_F(AdsFlowTest, AnEmptyNetworkIsAskedAgainAfterTwoFourAndEightSeconds) {
    startWith(0.0, 0.0);
    run(0.3);  // initialised, first load failed
    EXPECT_EQ(manager->_interstitialretryAttempt, 1);
    EXPECT_EQ(unit().loadsStarted, 1);
    run(2.0);
    EXPECT_EQ(unit().loadsStarted, 2);
    run(4.0);
    EXPECT_EQ(unit().loadsStarted, 3);
    run(7.5);
    EXPECT_EQ(unit().loadsStarted, 3);
    run(0.6);
    EXPECT_EQ(unit().loadsStarted, 4);
    EXPECT_EQ(manager->_interstitialretryAttempt, 4);
}

}  // namespace
