// AdService: what the game's advertising logic asks of an ad mediation service.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace bh {

// Where the banner strip sits on the screen.
enum class BannerPosition { BottomCentre, TopCentre };

// Every notice the service delivers. Notices always arrive from update(), never from inside a
// call of the game, so a handler may call the service again without re-entering it.
enum class AdEvent {
    Initialised,
    InterstitialLoaded,
    InterstitialLoadFailed,
    InterstitialDisplayFailed,
    InterstitialHidden,
    RewardedLoaded,
    RewardedLoadFailed,
    RewardedDisplayFailed,
    RewardedDisplayed,
    RewardedClicked,
    RewardedHidden,
    RewardedReceivedReward,
};
const char* adEventName(AdEvent event);

// Error codes of failed loads and displays.
enum AdError : int {
    kAdNoError = 0,
    kAdNoFill = 1,          // the network had no advert to give
    kAdNotInitialised = 2,  // asked before initialisation completed
    kAdUnknownUnit = 3,     // a unit identifier this build does not know
    kAdNotReady = 4,        // shown with nothing loaded
    kAdAlreadyShowing = 5,  // another full-screen advert is up
    kAdBadKey = 6,          // the service key is missing or malformed
};
const char* adErrorName(int code);

// What a notice carries; fields that do not apply to an event stay empty.
struct AdNotice {
    AdEvent event = AdEvent::Initialised;
    std::string unit;
    int errorCode = kAdNoError;
    std::string rewardLabel;
    int rewardAmount = 0;
    bool ageRestrictedUser = false;  // the configuration of the Initialised notice
};

using AdHandler = std::function<void(const AdNotice&)>;

// The local stand-in (LocalAdService) implements this; the logic never sees which one runs.
class AdService {
public:
    virtual ~AdService() = default;

    // Set-up. The key is a secret: implementations never log, print or show it.
    virtual void setKey(const std::string& key) = 0;
    virtual void setAgeRestrictedUser(bool restricted) = 0;
    // Handlers are kept in registration order and called in that order, each time their event
    // happens (registering twice means being called twice).
    virtual void listen(AdEvent event, AdHandler handler) = 0;
    // Starts the service; completion comes as the Initialised notice. A second call after the
    // first has completed or is under way changes nothing and sends no second notice.
    virtual void initialise() = 0;

    // Banner strip.
    virtual void createBanner(const std::string& unit, BannerPosition position) = 0;
    virtual void setBannerBackground(const std::string& unit, Vec4 colour) = 0;
    virtual void showBanner(const std::string& unit) = 0;
    virtual void hideBanner(const std::string& unit) = 0;

    // Full-screen adverts: the outcome of a load comes later as a Loaded or LoadFailed notice.
    virtual void loadInterstitial(const std::string& unit) = 0;
    virtual bool interstitialReady(const std::string& unit) const = 0;
    virtual void showInterstitial(const std::string& unit) = 0;
    virtual void loadRewarded(const std::string& unit) = 0;
    virtual bool rewardedReady(const std::string& unit) const = 0;
    virtual void showRewarded(const std::string& unit) = 0;

    // The panel that lists the units, their states and last errors.
    virtual void showMediationDebugger() = 0;

    // Once a frame with real (unscaled) time: loads finishing, shown adverts closing.
    virtual void update(float realSeconds) = 0;
    // True while a full-screen advert (or the debugger) covers the game: game time stands still.
    virtual bool showingFullScreen() const = 0;
};

}  // namespace bh
