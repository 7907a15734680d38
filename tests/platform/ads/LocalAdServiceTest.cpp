// The local stand-in ad network: validation, initialisation, seeded loads, showing, banner, debugger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ads/LocalAdService.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// Checks the validators directly, then drives a LocalAdService by hand-made updates, and in the
// last test through an Engine. Requests change the service's state or queue notices; update moves
// its clock on and delivers what is queued, so a test makes a request, updates, then compares
// notices, errors and the screens model. An advert can be shown after this order: key, initialise,
// latency, load, update. The key has 43 + 41 + 2 = 86 characters, the length that passes, and each
// unit is 16 lower-case hex digits.
const std::string kKey = std::string(43, 'a') + std::string(41, 'Z') + "_-";
const std::string kInter = "0123456789abcdef";
const std::string kReward = "fedcba9876543210";
const std::string kBanner = "00112233445566ff";

// Gives a config that validates as it stands, so a test changes just the field it is about. The
// three units differ, which lets a notice show the advert it belongs to.
LocalAdConfig config(double fill = 1.0, double latency = 0.5, bool headless = true) {
    LocalAdConfig c;
    c.interstitialUnit = kInter;
    c.rewardedUnit = kReward;
    c.bannerUnit = kBanner;
    c.fillRate = fill;
    c.latencySeconds = latency;
    c.seed = 7;
    c.headless = headless;
    return c;
}

// Collects the service's errors and the notices it delivers.
class LocalAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to take it out before the fixture goes;
        // a later error would otherwise write into a dead vector.
        setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
    }
    void TearDown() override { setErrorSink({}); }

    std::unique_ptr<LocalAdService> make(LocalAdConfig c, const std::string& key = kKey) {
        auto s = std::make_unique<LocalAdService>(std::move(c));
        s->setKey(key);
        s->setAgeRestrictedUser(true);
        // Listens to the event values 0 to 11. An event numbered higher would leave no trace in
        // notices, so the bound must grow with the enum.
        for (int e = 0; e < 12; ++e)
            s->listen(static_cast<AdEvent>(e), [this](const AdNotice& n) {
                std::string line = adEventName(n.event);
                if (!n.unit.empty()) line += " " + n.unit;
                // Builds the text the tests compare: event, then unit, then reason, as in
                // "interstitial load failed 0123456789abcdef (no fill)". Parts that are empty or
                // zero are left out.
                if (n.errorCode) line += std::string(" (") + adErrorName(n.errorCode) + ")";
                notices.push_back(line);
            });
        return s;
    }
    // A started service whose initialisation has completed.
    std::unique_ptr<LocalAdService> started(LocalAdConfig c) {
        auto s = make(std::move(c));
        s->initialise();
        // The extra 0.01 guarantees at least one update even with zero latency. The "initialised"
        // notice is then cleared, so a test sees just what it caused.
        run(*s, s->config().latencySeconds + 0.01);
        notices.clear();
        return s;
    }
    static void run(LocalAdService& s, double seconds, float dt = 0.05f) {
        // Rounds up to whole steps: 0.45 seconds at 0.05 is 9 updates, and 0.01 seconds is one.
        // The small margin keeps rounding in the sum from adding a step.
        for (double t = 0; t < seconds - 1e-9; t += dt) s.update(dt);
    }

    std::vector<std::string> errors;
    std::vector<std::string> notices;
};

TEST(AdValidationTest, KeysAndUnits) {
    struct Case {
        std::string text;
        bool key;
        bool unit;
    };
    // The key cases have 86, 85 and 87 characters, then 86 with a "+", which is outside the
    // accepted set. The unit cases fail on capitals, on the non-hex "g", and on 15 and 17 digits.
    // A text valid as one kind is refused as the other.
    const std::vector<Case> cases = {
        {kKey, true, false},
        {kKey.substr(1), false, false},
        {kKey + "a", false, false},
        {kKey.substr(1) + "+", false, false},
        {"", false, false},
        {kInter, false, true},
        {"0123456789ABCDEF", false, false},
        {"0123456789abcdeg", false, false},
        {"0123456789abcde", false, false},
        {"0123456789abcdef0", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidAdKey(c.text), c.key) << c.text;
        EXPECT_EQ(isValidAdUnit(c.text), c.unit) << c.text;
    }
}

TEST(AdValidationTest, ConfigNamesTheBadField) {
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(LocalAdConfig&);
        const char* names;
    };
    // The message must use the build setting's name where that differs, such as adFillRate for
    // fillRate. NaN has its own case because it compares false with both ends of a range, so a
    // check written as "below 0 or above 1" would let it through.
    const std::vector<Case> cases = {
        {[](LocalAdConfig& c) { c.interstitialUnit = "x"; }, "interstitialUnit"},
        {[](LocalAdConfig& c) { c.rewardedUnit = ""; }, "rewardedUnit"},
        {[](LocalAdConfig& c) { c.bannerUnit = "00112233445566FF"; }, "bannerUnit"},
        {[](LocalAdConfig& c) { c.fillRate = 1.5; }, "adFillRate"},
        {[](LocalAdConfig& c) { c.fillRate = std::nan(""); }, "adFillRate"},
        {[](LocalAdConfig& c) { c.latencySeconds = -1; }, "adLatencySeconds"},
    };
    std::string error;
    EXPECT_TRUE(validateAdConfig(config(), error)) << error;
    for (const Case& c : cases) {
        // Each case spoils a fresh valid config, so the field named in the error can only be the
        // one just changed.
        LocalAdConfig bad = config();
        c.spoil(bad);
        EXPECT_FALSE(validateAdConfig(bad, error));
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
    }
}

TEST_F(LocalAdsTest, ARefusedConfigKeepsAdvertsOffAndSaysWhy) {
    LocalAdConfig bad = config();
    bad.bannerUnit = "nope";
    auto s = make(bad);
    EXPECT_FALSE(s->configured());
    // The refusal is reported while the service is being set up, before initialise is called. The
    // assert also guards the read of errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bannerUnit"), std::string::npos);
    s->initialise();
    run(*s, 2);
    EXPECT_FALSE(s->screens().debugger.initialised);
}

TEST_F(LocalAdsTest, ABadKeyIsReportedWithoutItsTextAndNothingInitialises) {
    // The first 85 characters are good and the last is not, so the length is right and the key
    // fails on its content alone.
    const std::string badKey = kKey.substr(0, 85) + "!";
    auto s = make(config(), badKey);
    s->initialise();
    s->initialise();
    run(*s, 2);
    EXPECT_FALSE(s->screens().debugger.initialised);
    EXPECT_STREQ(s->screens().debugger.keyState, "malformed");
    ASSERT_EQ(errors.size(), 1u) << "said once";
    // The first 20 characters of the key stand for its text here: an error quoting the key from
    // its start would be caught.
    EXPECT_EQ(errors[0].find(badKey.substr(0, 20)), std::string::npos) << errors[0];
    EXPECT_TRUE(notices.empty());
}

TEST_F(LocalAdsTest, InitialisesOnceAfterTheLatency) {
    auto s = make(config(1.0, 0.5));
    s->initialise();
    run(*s, 0.45);
    EXPECT_TRUE(notices.empty());
    // Nine updates made 0.45 seconds; two more make 0.55 and pass the latency of 0.5.
    run(*s, 0.1);
    EXPECT_EQ(notices, std::vector<std::string>{"initialised"});
    s->initialise();
    run(*s, 1);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(s->screens().debugger.ageRestrictedUser);
    EXPECT_STREQ(s->screens().debugger.keyState, "valid");
}

TEST_F(LocalAdsTest, LoadsBeforeInitialisationFail) {
    auto s = make(config());
    s->loadInterstitial(kInter);
    // The load fails at once, but its notice is queued and reaches the listener in this update.
    s->update(0.01f);
    EXPECT_EQ(notices, std::vector<std::string>{"interstitial load failed " + kInter + " (not initialised)"});
}

TEST_F(LocalAdsTest, AFilledInterstitialBecomesReadyShowsAndClosesAtTheNextHeadlessFrame) {
    auto s = started(config(1.0, 0.5));
    s->loadInterstitial(kInter);
    s->loadInterstitial(kInter);  // one load at a time
    run(*s, 0.45);
    EXPECT_FALSE(s->interstitialReady(kInter));
    // The load clock starts at the request, not at initialisation: 0.45 seconds leave it pending
    // and 0.55 complete it.
    run(*s, 0.1);
    EXPECT_TRUE(s->interstitialReady(kInter));
    EXPECT_FALSE(s->rewardedReady(kReward));
    EXPECT_EQ(notices, std::vector<std::string>{"interstitial loaded " + kInter});
    notices.clear();

    s->showInterstitial(kInter);
    EXPECT_TRUE(s->showingFullScreen());
    EXPECT_TRUE(s->screens().fullScreen.showing);
    EXPECT_FALSE(s->interstitialReady(kInter));
    // The headless show time is zero by default, so one ordinary frame is enough to close the
    // advert. Showing also used up the load: another show needs another load.
    s->update(1.0f / 60.0f);
    EXPECT_FALSE(s->showingFullScreen());
    EXPECT_EQ(notices, std::vector<std::string>{"interstitial hidden " + kInter});
    // Unit 0 is the interstitial, 1 the rewarded video and 2 the banner. The second load request
    // was dropped, hence one load started.
    EXPECT_EQ(s->screens().debugger.units[0].shows, 1);
    EXPECT_EQ(s->screens().debugger.units[0].loadsStarted, 1);
}

TEST_F(LocalAdsTest, HeadlessShowTimeKeepsTheAdvertUp) {
    LocalAdConfig c = config(1.0, 0.0);
    c.headlessShowSeconds = 3;
    auto s = started(c);
    s->loadInterstitial(kInter);
    s->update(0.01f);
    s->showInterstitial(kInter);
    // 58 updates reach 2.9 of the 3 seconds; the four after them reach 3.1 and close the advert.
    run(*s, 2.9);
    EXPECT_TRUE(s->showingFullScreen());
    run(*s, 0.2);
    EXPECT_FALSE(s->showingFullScreen());
}

TEST_F(LocalAdsTest, InAWindowTheCloseControlWorksAfterTwoSeconds) {
    auto s = started(config(1.0, 0.0, /*headless=*/false));
    s->loadInterstitial(kInter);
    s->update(0.01f);
    s->showInterstitial(kInter);
    // At 1.9 seconds the close control is still refused, and a refused close leaves the advert up.
    run(*s, 1.9);
    EXPECT_FALSE(s->screens().fullScreen.closeAllowed);
    EXPECT_FALSE(s->close());
    EXPECT_TRUE(s->showingFullScreen());
    run(*s, 30);  // nobody presses close: it stays up
    EXPECT_TRUE(s->screens().fullScreen.closeAllowed);
    EXPECT_TRUE(s->showingFullScreen());
    notices.clear();
    EXPECT_TRUE(s->close());
    EXPECT_FALSE(s->showingFullScreen());
    // close takes the advert down immediately, while its hidden notice waits for this update.
    s->update(0.01f);
    EXPECT_EQ(notices, std::vector<std::string>{"interstitial hidden " + kInter});
}

TEST_F(LocalAdsTest, ARewardedVideoReportsDisplayRewardAndClose) {
    auto s = started(config(1.0, 0.0, /*headless=*/false));
    s->loadRewarded(kReward);
    s->update(0.01f);
    notices.clear();
    s->showRewarded(kReward);
    s->click();
    // The watch time of 5.1 seconds is enough for the reward. The reward notice must come before
    // the hidden one, since a game may act on the close.
    run(*s, 5.1);
    s->close();
    s->update(0.01f);
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "rewarded displayed " + kReward, "rewarded clicked " + kReward,
                           "rewarded reward received " + kReward, "rewarded hidden " + kReward}));
}

TEST_F(LocalAdsTest, ARewardedVideoClosedEarlyGivesNoReward) {
    auto s = started(config(1.0, 0.0, /*headless=*/false));
    s->loadRewarded(kReward);
    s->update(0.01f);
    s->showRewarded(kReward);
    // Less than half the time that earned the reward in the test above.
    run(*s, 2.5);
    s->close();
    s->update(0.01f);
    for (const std::string& n : notices) EXPECT_EQ(n.find("reward received"), std::string::npos);
}

TEST_F(LocalAdsTest, DisplayFailuresCarryTheirReason) {
    auto s = started(config(1.0, 0.0));
    // Two failures are queued before anything is loaded: a known unit with no advert ready, and a
    // well-formed unit that is not in the config.
    s->showInterstitial(kInter);
    s->showRewarded("0000000000000000");
    s->loadRewarded(kReward);
    s->loadInterstitial(kInter);
    // Both loads finish in this update. Their notices follow the unit order, interstitial first,
    // although the rewarded load was asked for first.
    s->update(0.01f);
    s->showInterstitial(kInter);
    s->showRewarded(kReward);  // the interstitial is still up
    // The refused display was queued by the show call, so it is delivered ahead of the
    // interstitial's hidden notice, which arises in this update.
    s->update(0.01f);
    EXPECT_EQ(notices,
              (std::vector<std::string>{"interstitial failed to display " + kInter + " (not ready)",
                                        "rewarded failed to display 0000000000000000 (unknown unit)",
                                        "interstitial loaded " + kInter, "rewarded loaded " + kReward,
                                        "rewarded failed to display " + kReward + " (already showing)",
                                        "interstitial hidden " + kInter}));
    EXPECT_EQ(s->screens().debugger.units[1].lastError, kAdAlreadyShowing);
}

TEST_F(LocalAdsTest, FillRateZeroFailsEveryLoadWithNoFill) {
    auto s = started(config(0.0, 0.2));
    for (int i = 0; i < 3; ++i) {
        s->loadInterstitial(kInter);
        // 0.25 seconds cover the latency of 0.2, so each load has failed before the next is
        // requested. A failed unit accepts a new load.
        run(*s, 0.25);
    }
    EXPECT_EQ(notices, std::vector<std::string>(3, "interstitial load failed " + kInter + " (no fill)"));
    EXPECT_EQ(s->screens().debugger.units[0].loadsFailed, 3);
    EXPECT_EQ(s->screens().debugger.units[0].state, AdUnitState::Failed);
}

TEST_F(LocalAdsTest, PartialFillIsSeededAndRepeatable) {
    // Plays 64 loads on a new service and writes F for a fill and - for none. Starting afresh
    // matters: the draws must depend on the seed, not on earlier loads.
    auto outcomes = [this](uint32_t seed) {
        LocalAdConfig c = config(0.5, 0.0);
        c.seed = seed;
        auto s = started(c);
        std::string pattern;
        for (int i = 0; i < 64; ++i) {
            s->loadInterstitial(kInter);
            s->update(0.01f);
            pattern += s->interstitialReady(kInter) ? 'F' : '-';
            // A filled unit is shown and closed, so that the next round requests a new advert
            // instead of finding the old one still ready.
            if (s->interstitialReady(kInter)) {
                s->showInterstitial(kInter);
                s->update(0.01f);
            }
        }
        return pattern;
    };
    std::string a = outcomes(11);
    EXPECT_EQ(a, outcomes(11));
    EXPECT_NE(a, outcomes(12));
    auto fills = std::count(a.begin(), a.end(), 'F');
    // 32 fills are expected with a standard deviation of 4, so the bounds lie four deviations out
    // on either side.
    EXPECT_GT(fills, 16);
    EXPECT_LT(fills, 48);
}

TEST_F(LocalAdsTest, NoticesPostedByAHandlerWaitForTheNextUpdate) {
    auto s = started(config(0.0, 0.0));
    LocalAdService* raw = s.get();
    int calls = 0;
    // Each delivery queues another failure, so delivering new notices within the same update would
    // go on without end. Counting one call per update proves the queue is cut off first.
    s->listen(AdEvent::InterstitialLoadFailed, [raw, &calls](const AdNotice&) {
        ++calls;
        raw->loadInterstitial("bad");  // fails at once, and must not be delivered inside this update
    });
    s->loadInterstitial(kInter);
    s->update(0.01f);
    EXPECT_EQ(calls, 1);
    s->update(0.01f);
    EXPECT_EQ(calls, 2);
}

TEST_F(LocalAdsTest, BannerIsCreatedHiddenAndFollowsShowAndHide) {
    auto s = started(config());
    s->showBanner(kBanner);  // before creation: ignored
    EXPECT_FALSE(s->screens().banner.shown);
    s->createBanner(kBanner, BannerPosition::BottomCentre);
    s->setBannerBackground(kBanner, Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // A reference into the service's live model, so the checks further down see each later show
    // and hide without fetching it again.
    const BannerModel& b = s->screens().banner;
    EXPECT_TRUE(b.created);
    EXPECT_FALSE(b.shown);
    EXPECT_EQ(b.position, BannerPosition::BottomCentre);
    EXPECT_EQ(b.background, Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    s->showBanner(kBanner);
    EXPECT_TRUE(b.shown);
    // A unit that is not the banner's leaves the banner alone, but the mistake is recorded on the
    // banner's own entry.
    s->hideBanner("ffffffffffffffff");
    EXPECT_TRUE(b.shown);
    EXPECT_EQ(s->screens().debugger.units[2].lastError, kAdUnknownUnit);
    s->hideBanner(kBanner);
    EXPECT_FALSE(b.shown);
    EXPECT_FALSE(s->showingFullScreen()) << "the banner never holds the game";
}

TEST_F(LocalAdsTest, TheDebuggerCoversTheGameUntilClosed) {
    auto w = started(config(1.0, 0.0, /*headless=*/false));
    w->showMediationDebugger();
    // Time alone does not close the debugger in a window; without a window the next update does,
    // as nobody could press close.
    run(*w, 5);
    EXPECT_TRUE(w->showingFullScreen());
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->showingFullScreen());

    auto h = started(config(1.0, 0.0));
    h->showMediationDebugger();
    EXPECT_TRUE(h->showingFullScreen());
    h->update(0.01f);
    EXPECT_FALSE(h->showingFullScreen());
}

TEST(LocalAdsEngineTest, GameTimeStandsStillWhileAnAdvertShows) {
    Engine engine{EngineOptions{}};
    LocalAdConfig c = config(1.0, 0.0);
    c.headlessShowSeconds = 1.0;
    auto owned = std::make_unique<LocalAdService>(c);
    // The engine takes ownership below, so this plain pointer is valid for as long as the engine
    // keeps the service.
    LocalAdService* s = owned.get();
    engine.setAdService(std::move(owned));
    s->setKey(kKey);
    s->initialise();
    // The engine's tick updates the service: with zero latency this one completes initialisation
    // and the next one completes the load.
    engine.tick(0.1f);
    s->loadInterstitial(kInter);
    engine.tick(0.1f);
    ASSERT_TRUE(s->interstitialReady(kInter));
    s->showInterstitial(kInter);
    double before = engine.time().time;
    // Nine frames of 0.1 make 0.9 of the advert's 1 second. Game time must not move at all, hence
    // the exact comparison; three more frames pass the end and it runs again.
    bh::test::stepFrames(engine, 9, 0.1f);
    EXPECT_EQ(engine.time().time, before);
    bh::test::stepFrames(engine, 3, 0.1f);
    EXPECT_GT(engine.time().time, before);
}

}  // namespace
