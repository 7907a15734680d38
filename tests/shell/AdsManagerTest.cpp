// AdsManager against a recording ad service: start-up order, single instance, requests, retries.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/data/ObjectPrinter.h"
#include "platform/engine/Engine.h"
#include "shell/AdsManager.h"
#include "shell/menuScript.h"
#include "tests/support/RecordingAds.h"

using namespace bh;
using bh::test::RecordingAds;

namespace {

// 86 characters in all, 80 repeated and 6 mixed; the recorder and the printing test compare
// against the whole string.
const std::string kKey = std::string(80, 'K') + "abc_-9";
const std::string kInter = "0123456789abcdef";
const std::string kReward = "fedcba9876543210";
const std::string kBanner = "00112233445566ff";

class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildSettings& b = engine.system().build();
        b.adKey = kKey;
        b.interstitialUnit = kInter;
        b.rewardedUnit = kReward;
        b.bannerUnit = kBanner;
        auto owned = std::make_unique<RecordingAds>();
        owned->expectedKey = kKey;
        ads = owned.get();
        engine.setAdService(std::move(owned));
        engine.scenes().setSceneList({"menu", "modes"});
        engine.scenes().setBuilder([](int, SceneManager&) { return true; });
        engine.scenes().loadNow(0);
        setLogSink([this](std::string_view l) { log.emplace_back(l); });
    }
    void TearDown() override { setLogSink({}); }

    // The one frame is what lets the manager's start-up run; adding the component alone only fills
    // in its initial values.
    AdsManager* start(const char* name = "Ads") {
        auto* m = engine.scenes().createObject(name)->addComponent<AdsManager>();
        frame();
        return m;
    }
    // An ad manager that has started and heard the service initialise.
    AdsManager* ready() {
        AdsManager* m = start();
        ads->deliver(AdEvent::Initialised);
        // Drops the start-up calls, so tests built on this compare only what they trigger
        // themselves.
        ads->calls.clear();
        return m;
    }
    void frame(float dt = 1.0f / 60.0f) { engine.tick(dt); }
    // Game seconds until the next "load interstitial" (or rewarded) call, in steps of 1/4 s.
    double secondsUntil(const std::string& call) {
        int before = ads->count(call);
        // A quarter second is exact in binary, so callers can compare the result with == to 2.0 or
        // 64.0. The search gives up after 800 steps, or 200 seconds, well past the longest delay
        // of 64, and returns -1.
        for (int quarter = 1; quarter <= 4 * 200; ++quarter) {
            frame(0.25f);
            if (ads->count(call) > before) return quarter * 0.25;
        }
        return -1;
    }

    Engine engine{EngineOptions{}};
    RecordingAds* ads = nullptr;
    std::vector<std::string> log;
};

// No frame is run, so these values must be present as soon as the component has been added.
TEST_F(AdsManagerTest, TakesItsInitialValuesFromTheBuild) {
    auto* m = engine.scenes().createObject("Ads")->addComponent<AdsManager>();
    EXPECT_EQ(m->mySdkKey, kKey);
    EXPECT_EQ(m->adInterstitialUnitId, kInter);
    EXPECT_EQ(m->RewardedadUnitId, kReward);
    EXPECT_EQ(m->BanneradUnitId, kBanner);
    EXPECT_EQ(m->_interstitialretryAttempt, 0);
    EXPECT_EQ(m->_rewardedretryAttempt, 0);
}

TEST_F(AdsManagerTest, StartUpRunsInOrderThenBecomesThePersistentInstance) {
    AdsManager* m = start();
    EXPECT_EQ(ads->calls,
              (std::vector<std::string>{"key", "age-restricted", "listen initialised", "initialise"}));
    EXPECT_EQ(AdsManager::instance, m);
    EXPECT_TRUE(m->gameObject().persistent());
}

// The whole journal is compared, so any rewarded call slipping into this set-up would fail the
// test, as would a different order.
TEST_F(AdsManagerTest, InitialisedSetsUpInterstitialsThenTheGreyBannerButNotRewarded) {
    start();
    ads->calls.clear();
    ads->deliver(AdEvent::Initialised);
    EXPECT_EQ(ads->calls, (std::vector<std::string>{
                              "listen interstitial loaded", "listen interstitial load failed",
                              "listen interstitial failed to display", "listen interstitial hidden",
                              "load interstitial " + kInter, "create banner " + kBanner + " bottom-centre",
                              "banner colour " + kBanner + " 0.50 0.50 0.50 1.00"}));
}

// Rewarded set-up is not part of initialisation and has to be called explicitly.
TEST_F(AdsManagerTest, RewardedSetUpRegistersSevenHandlersInOrderThenLoads) {
    AdsManager* m = ready();
    m->InitializeRewardedAds();
    EXPECT_EQ(ads->calls,
              (std::vector<std::string>{"listen rewarded loaded", "listen rewarded load failed",
                                        "listen rewarded failed to display", "listen rewarded displayed",
                                        "listen rewarded clicked", "listen rewarded hidden",
                                        "listen rewarded reward received", "load rewarded " + kReward}));
}

// The duplicate still goes through the whole start-up in its first frame and is gone after the
// next one, leaving the first manager as the instance.
TEST_F(AdsManagerTest, ASecondManagerRunsStartUpOneToFourThenRemovesItself) {
    AdsManager* first = start("First");
    ads->calls.clear();
    GameObject* second = engine.scenes().createObject("Second");
    second->addComponent<AdsManager>();
    frame();
    EXPECT_EQ(ads->calls,
              (std::vector<std::string>{"key", "age-restricted", "listen initialised", "initialise"}));
    frame();
    EXPECT_EQ(engine.scenes().findByName("Second", true), nullptr);
    EXPECT_EQ(AdsManager::instance, first);
    // The removed copy's handler hears nothing: one set-up, by the first.
    ads->calls.clear();
    // The recorder still holds both managers' handlers and calls both. If the removed one reacted,
    // the load would be counted twice.
    ads->deliver(AdEvent::Initialised);
    EXPECT_EQ(ads->count("load interstitial " + kInter), 1);
}

TEST_F(AdsManagerTest, TheInstanceIsClearedWhenItsObjectGoes) {
    AdsManager* m = start();
    // The object is removed during the following frame, so the instance is checked only after it.
    engine.scenes().destroy(&m->gameObject());
    frame();
    EXPECT_EQ(AdsManager::instance, nullptr);
}

// A request made while nothing is ready turns into a load and isn't remembered: the advert appears
// only because the test asks again once the flags are set.
TEST_F(AdsManagerTest, ShowRequestsShowWhenReadyAndOtherwiseOnlyLoad) {
    AdsManager* m = ready();
    m->ShowInterstitial();
    m->ShowRewardedVideo();
    EXPECT_EQ(ads->calls,
              (std::vector<std::string>{"load interstitial " + kInter, "load rewarded " + kReward}));
    ads->calls.clear();
    ads->interstitialIsReady = ads->rewardedIsReady = true;
    m->ShowInterstitial();
    m->ShowRewardedVideo();
    EXPECT_EQ(ads->calls,
              (std::vector<std::string>{"show interstitial " + kInter, "show rewarded " + kReward}));
}

// The menu is given no reference to the manager; its request arrives through AdsManager::instance,
// which is why ready() has to run first.
TEST_F(AdsManagerTest, MenuRequestReachesTheInstance) {
    ready();
    ads->interstitialIsReady = true;
    auto* menu = engine.scenes().createObject("Menu")->addComponent<menuScript>();
    menu->showIntestitial();
    EXPECT_EQ(log, std::vector<std::string>{"show interstitial"});
    EXPECT_EQ(ads->calls, std::vector<std::string>{"show interstitial " + kInter});
}

TEST_F(AdsManagerTest, BannerButtonsLogAfterAskingTheService) {
    AdsManager* m = ready();
    m->ShowBanner();
    m->HideBanner();
    // Opens the debugger without a log line of its own, so the log ends up with two entries for
    // three calls.
    m->TestIntegration();
    EXPECT_EQ(ads->calls,
              (std::vector<std::string>{"show banner " + kBanner, "hide banner " + kBanner, "debugger"}));
    EXPECT_EQ(log, (std::vector<std::string>{"show banner", "hide banner"}));
}

// Failures are numbered from 1 and the delay is 2 to that power in seconds, held at 64 from the
// sixth on: failure 3 gives 8, failure 7 would give 128 but stays at 64.
TEST_F(AdsManagerTest, RetryDelaysDoubleFromTwoUpToSixtyFour) {
    const std::vector<float> want = {2, 4, 8, 16, 32, 64, 64, 64};
    for (size_t n = 0; n < want.size(); ++n)
        EXPECT_EQ(AdsManager::retryDelay(static_cast<int32_t>(n + 1)), want[n]) << "failure " << n + 1;
}

// Both units back off the same way, each on its own counter: 2, 4, ... 64 s after a failed load,
// the count saturating at the top of its range, and a load that succeeds starts it over.
TEST_F(AdsManagerTest, FailedLoadsRetryByNameAfterTheBackOffAndASuccessResetsIt) {
    struct Unit {
        const char* name;
        AdEvent failed, loaded;
        // The operation is the name under which the retry is scheduled and looked up by
        // isInvoking().
        std::string load, operation;
        // A pointer to member lets one loop body read and write whichever counter belongs to the
        // unit.
        int32_t AdsManager::*attempt;
    };
    const Unit units[] = {
        {"interstitial", AdEvent::InterstitialLoadFailed, AdEvent::InterstitialLoaded,
         "load interstitial " + kInter, "LoadInterstitial", &AdsManager::_interstitialretryAttempt},
        {"rewarded", AdEvent::RewardedLoadFailed, AdEvent::RewardedLoaded, "load rewarded " + kReward,
         "LoadRewardedAd", &AdsManager::_rewardedretryAttempt},
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(u.name);
        AdsManager* m = ready();
        m->InitializeRewardedAds();
        ads->calls.clear();
        for (double want : {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 64.0}) {
            // The recorder never answers the load that a retry makes, so each round needs its own
            // failure notice to schedule the next one.
            ads->deliver(u.failed);
            EXPECT_TRUE(m->isInvoking(u.operation));
            EXPECT_EQ(secondsUntil(u.load), want) << "after failure " << m->*u.attempt;
        }
        // The counter goes on past the cap: seven failures leave 7, although the delay stopped
        // growing at the sixth.
        EXPECT_EQ(m->*u.attempt, 7);
        ads->deliver(u.loaded);
        EXPECT_EQ(m->*u.attempt, 0);
        ads->deliver(u.failed);
        EXPECT_EQ(secondsUntil(u.load), 2.0);
        // At the top of the range one more failure must neither overflow nor wrap the count, and
        // the delay must still be 64.
        m->*u.attempt = INT32_MAX;
        ads->deliver(u.failed);
        EXPECT_EQ(m->*u.attempt, INT32_MAX);
        EXPECT_EQ(secondsUntil(u.load), 64.0);
        // Clears the instance before the next unit; otherwise the manager made by the next ready()
        // would be a duplicate and remove itself.
        engine.scenes().destroy(&m->gameObject());
        frame();
    }
}

// The failures also schedule delayed retries, but no frame is run, so the journal holds only the
// loads made directly inside the handlers. Neither a display failure nor a closed advert changes
// the counts of 2 and 1.
TEST_F(AdsManagerTest, DisplayFailureAndClosingReloadAtOnceAndKeepTheCount) {
    AdsManager* m = ready();
    m->InitializeRewardedAds();
    ads->deliver(AdEvent::InterstitialLoadFailed);
    ads->deliver(AdEvent::InterstitialLoadFailed);
    ads->deliver(AdEvent::RewardedLoadFailed);
    ads->calls.clear();
    ads->deliver(AdEvent::InterstitialDisplayFailed);
    ads->deliver(AdEvent::InterstitialHidden);
    ads->deliver(AdEvent::RewardedDisplayFailed);
    ads->deliver(AdEvent::RewardedHidden);  // closing a rewarded video loads nothing
    EXPECT_EQ(ads->calls,
              (std::vector<std::string>{"load interstitial " + kInter, "load interstitial " + kInter,
                                        "load rewarded " + kReward}));
    EXPECT_EQ(m->_interstitialretryAttempt, 2);
    EXPECT_EQ(m->_rewardedretryAttempt, 1);
}

TEST_F(AdsManagerTest, RewardedFailuresNeverLengthenTheInterstitialDelay) {
    AdsManager* m = ready();
    m->InitializeRewardedAds();
    for (int i = 0; i < 5; ++i) ads->deliver(AdEvent::RewardedLoadFailed);
    EXPECT_EQ(m->_rewardedretryAttempt, 5);
    // With a shared counter this would be the sixth failure and wait 64 seconds; with its own it
    // is the first and waits 2.
    ads->deliver(AdEvent::InterstitialLoadFailed);
    EXPECT_EQ(m->_interstitialretryAttempt, 1);
    EXPECT_EQ(secondsUntil("load interstitial " + kInter), 2.0);
    ads->deliver(AdEvent::RewardedLoaded);
    EXPECT_EQ(m->_rewardedretryAttempt, 0);
    EXPECT_EQ(m->_interstitialretryAttempt, 1);
}

TEST_F(AdsManagerTest, RetriesRunWhileTheObjectIsHidden) {
    AdsManager* m = ready();
    ads->deliver(AdEvent::InterstitialLoadFailed);
    // Made inactive after the retry has been scheduled; the pending retry must still fire on time.
    m->gameObject().setActive(false);
    EXPECT_EQ(secondsUntil("load interstitial " + kInter), 2.0);
}

TEST_F(AdsManagerTest, TheKeyIsNeverPrinted) {
    AdsManager* m = start();
    std::string printed = printObject(m->gameObject());
    EXPECT_EQ(printed.find(kKey), std::string::npos) << printed;
    // Finding the placeholder shows that the field was printed and masked, not merely left out,
    // and the unit name below shows that the other fields remain readable.
    EXPECT_NE(printed.find("\"mySdkKey\":\"(hidden)\""), std::string::npos) << printed;
    EXPECT_NE(printed.find(kInter), std::string::npos) << "unit identifiers are no secret";
}

// Uses a bare engine instead of the fixture, so no ad service has been set. The last three
// requests have nothing to compare; the test passes when they return normally.
TEST(AdsManagerWithoutServiceTest, StartsAndAnswersRequestsWithoutAService) {
    Engine engine{EngineOptions{}};
    auto* m = engine.scenes().createObject("Ads")->addComponent<AdsManager>();
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(AdsManager::instance, m);
    m->ShowInterstitial();
    m->ShowRewardedVideo();
    m->TestIntegration();
}

}  // namespace
