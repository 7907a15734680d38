// RecordingAds: an ad service for tests that journals every call and delivers its notices only
// when the test says so.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"

namespace bh::test {

// Writes every call into a journal and delivers notices only when the test says so.
class RecordingAds : public bh::AdService {
public:
    // Entries stand in call order, one for each call that sets, loads, shows or hides something;
    // the readiness queries, update() and showingFullScreen() leave none.
    std::vector<std::string> calls;
    std::string expectedKey;  // setKey() journals "key" for this one, "key?" for any other
    // Indexed by the numeric value of the AdEvent, so every event's value must stay below 12; each
    // slot keeps its handlers in the order they were registered.
    std::array<std::vector<bh::AdHandler>, 12> handlers;
    // The test sets these two flags by hand: loading or showing an ad leaves them as they are, and
    // the answer is the same for every unit.
    bool interstitialIsReady = false;
    bool rewardedIsReady = false;

    void setKey(const std::string& key) override { calls.push_back(key == expectedKey ? "key" : "key?"); }
    void setAgeRestrictedUser(bool r) override {
        calls.push_back(r ? "age-restricted" : "not age-restricted");
    }
    void listen(bh::AdEvent e, bh::AdHandler h) override {
        calls.push_back(std::string("listen ") + bh::adEventName(e));
        handlers[static_cast<size_t>(e)].push_back(std::move(h));
    }
    void initialise() override { calls.push_back("initialise"); }
    void createBanner(const std::string& u, bh::BannerPosition p) override {
        calls.push_back("create banner " + u +
                        (p == bh::BannerPosition::BottomCentre ? " bottom-centre" : " ?"));
    }
    void setBannerBackground(const std::string& u, bh::Vec4 c) override {
        char buf[64];
        // Two decimals keep the entry predictable: a channel of 0.5 is journalled as 0.50.
        std::snprintf(buf, sizeof buf, " %.2f %.2f %.2f %.2f", c.r, c.g, c.b, c.a);
        calls.push_back("banner colour " + u + buf);
    }
    void showBanner(const std::string& u) override { calls.push_back("show banner " + u); }
    void hideBanner(const std::string& u) override { calls.push_back("hide banner " + u); }
    void loadInterstitial(const std::string& u) override { calls.push_back("load interstitial " + u); }
    bool interstitialReady(const std::string&) const override { return interstitialIsReady; }
    void showInterstitial(const std::string& u) override { calls.push_back("show interstitial " + u); }
    void loadRewarded(const std::string& u) override { calls.push_back("load rewarded " + u); }
    bool rewardedReady(const std::string&) const override { return rewardedIsReady; }
    void showRewarded(const std::string& u) override { calls.push_back("show rewarded " + u); }
    void showMediationDebugger() override { calls.push_back("debugger"); }
    // Passing time brings no notice, so frames can run without an ad event arriving between two
    // deliver() calls.
    void update(float) override {}
    bool showingFullScreen() const override { return false; }

    void deliver(bh::AdEvent e) {
        bh::AdNotice n;
        n.event = e;
        // Iterates over a copy, because a handler may call listen() for the same event and grow
        // the vector; a handler added that way first runs at the next delivery.
        auto list = handlers[static_cast<size_t>(e)];
        for (auto& h : list) h(n);
    }
    // Matches whole entries, so the unit must be included: "show banner" alone does not count
    // "show banner x".
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

}  // namespace bh::test
