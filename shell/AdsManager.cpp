// AdsManager: start-up of the ad service, the single instance, requests and load retries.
#include "shell/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/system/System.h"
#include "platform/vehicle/ReplayViewer.h"

// Keeps one persistent component between the game and the ad service. On start it hands over the
// key and initialises the service; the service's notice then loads the first interstitial and
// creates the banner. From there notices drive the work: a failed load schedules another after a
// growing delay, a successful one resets the count, and a closed interstitial loads its successor.
// Each request checks for a service first, so without one the calls do nothing but log.
AdsManager* AdsManager::instance = nullptr;

BH_REGISTER(AdsManager) {
    // Reading gives the placeholder from keyShown while writing stores the real key, so a value
    // read here must not be written back.
    c.property<std::string>("mySdkKey", &AdsManager::keyShown, &AdsManager::setKey)
        .field("adInterstitialUnitId", &AdsManager::adInterstitialUnitId, bh::Access::Private)
        .field("RewardedadUnitId", &AdsManager::RewardedadUnitId, bh::Access::Private)
        .field("BanneradUnitId", &AdsManager::BanneradUnitId, bh::Access::Private)
        .field("_rewardedretryAttempt", &AdsManager::_rewardedretryAttempt, bh::Access::Private)
        .field("_interstitialretryAttempt", &AdsManager::_interstitialretryAttempt, bh::Access::Private)
        .classWide("instance", &AdsManager::instance)
        .op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .op("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
        .op("ShowBanner", &AdsManager::ShowBanner)
        .op("HideBanner", &AdsManager::HideBanner)
        .op("InitializeInterstitialAds", &AdsManager::InitializeInterstitialAds)
        .op("InitializeRewardedAds", &AdsManager::InitializeRewardedAds)
        .op("TestIntegration", &AdsManager::TestIntegration)
        .op("LoadInterstitial", &AdsManager::LoadInterstitial)
        .op("LoadRewardedAd", &AdsManager::LoadRewardedAd);
}

namespace {
bh::AdService* ads() {
    return bh::services().ads;
}
}  // namespace

// Without a system service the key and unit names stay empty.
AdsManager::AdsManager() {
    if (const bh::System* system = bh::services().system) {
        const bh::BuildSettings& build = system->build();
        mySdkKey = build.adKey;
        adInterstitialUnitId = build.interstitialUnit;
        RewardedadUnitId = build.rewardedUnit;
        BanneradUnitId = build.bannerUnit;
    }
}

std::string AdsManager::keyShown() const {
    return mySdkKey.empty() ? "" : "(hidden)";
}

// The callback captures the component's id and the member pointer by value, not `this`. A
// dynamic_cast of null yields null, so the one test covers both a component that is gone and an id
// that belongs to another type.
void AdsManager::listen(bh::AdEvent event, void (AdsManager::*handler)()) {
    bh::AdService* service = ads();
    if (!service) return;
    bh::ComponentId self = id();
    service->listen(event, [self, handler](const bh::AdNotice&) {
        bh::SceneManager* scenes = bh::services().scenes;
        if (!scenes) return;
        if (auto* me = dynamic_cast<AdsManager*>(scenes->find(self))) (me->*handler)();
    });
}

void AdsManager::onStart() {
    if (bh::AdService* service = ads()) {
        service->setKey(mySdkKey);
        service->setAgeRestrictedUser(true);
        // Registered before initialise(), so a notice raised during that call is not missed. The
        // key and the age setting are likewise in place by then.
        listen(bh::AdEvent::Initialised, &AdsManager::onInitialised);
        service->initialise();
    }
    bh::SceneManager* scenes = bh::services().scenes;
    // The first instance to start claims the pointer and keeps it across loads. A later one, such
    // as the copy in a reloaded scene, finds it taken and removes itself.
    if (!instance) {
        instance = this;
    } else if (instance != this) {
        // Destroys the whole game object, so other components on it go too.
        scenes->destroy(&gameObject());
        return;  // it goes at the end of the frame; keeping it across a load would change nothing
    }
    scenes->markPersistent(&gameObject());
}

// Never leave callers a reference to a destroyed object; the engine's own teardown runs no
// hooks, so the destructor clears it too.
void AdsManager::onDestroy() {
    // The comparison matters when a duplicate is destroyed: it must not clear the pointer to the
    // surviving instance.
    if (instance == this) instance = nullptr;
}

AdsManager::~AdsManager() {
    if (instance == this) instance = nullptr;
}

// Starts interstitials and the banner only. Rewarded ads wait until InitializeRewardedAds is
// called separately.
void AdsManager::onInitialised() {
    InitializeInterstitialAds();
    setUpBanner();
}

void AdsManager::setUpBanner() {
    bh::AdService* service = ads();
    if (!service) return;
    service->createBanner(BanneradUnitId, bh::BannerPosition::BottomCentre);
    service->setBannerBackground(BanneradUnitId, bh::Vec4(0.5f, 0.5f, 0.5f, 1.0f));
}

// The handlers are registered before the first load, so even an immediate result reaches them and
// the retry chain can start.
void AdsManager::InitializeInterstitialAds() {
    listen(bh::AdEvent::InterstitialLoaded, &AdsManager::OnInterstitialLoadedEvent);
    listen(bh::AdEvent::InterstitialLoadFailed, &AdsManager::OnInterstitialFailedEvent);
    listen(bh::AdEvent::InterstitialDisplayFailed, &AdsManager::InterstitialFailedToDisplayEvent);
    listen(bh::AdEvent::InterstitialHidden, &AdsManager::OnInterstitialDismissedEvent);
    LoadInterstitial();
}

// Failed rewarded loads are retried only once this has registered their handler; the first load is
// requested last for that reason.
void AdsManager::InitializeRewardedAds() {
    listen(bh::AdEvent::RewardedLoaded, &AdsManager::OnRewardedAdLoadedEvent);
    listen(bh::AdEvent::RewardedLoadFailed, &AdsManager::OnRewardedAdFailedEvent);
    listen(bh::AdEvent::RewardedDisplayFailed, &AdsManager::OnRewardedAdFailedToDisplayEvent);
    listen(bh::AdEvent::RewardedDisplayed, &AdsManager::OnRewardedAdDisplayedEvent);
    listen(bh::AdEvent::RewardedClicked, &AdsManager::OnRewardedAdClickedEvent);
    listen(bh::AdEvent::RewardedHidden, &AdsManager::OnRewardedAdDismissedEvent);
    listen(bh::AdEvent::RewardedReceivedReward, &AdsManager::OnRewardedAdReceivedRewardEvent);
    LoadRewardedAd();
}

void AdsManager::LoadInterstitial() {
    if (bh::AdService* service = ads()) service->loadInterstitial(adInterstitialUnitId);
}

void AdsManager::LoadRewardedAd() {
    if (bh::AdService* service = ads()) service->loadRewarded(RewardedadUnitId);
}

void AdsManager::ShowInterstitial() {
    // A watched run drives the level's own code, which calls for adverts at its start and its
    // end: those are the replay's, and the player asked for none of them.
    if (bh::ReplayViewer::current()) return;
    bh::AdService* service = ads();
    if (!service) return;
    // When nothing is ready, this call shows no advert and only requests one for a later call.
    if (service->interstitialReady(adInterstitialUnitId))
        service->showInterstitial(adInterstitialUnitId);
    else
        LoadInterstitial();
}

// Unlike ShowInterstitial, this is not suppressed while a replay is being watched.
void AdsManager::ShowRewardedVideo() {
    bh::AdService* service = ads();
    if (!service) return;
    if (service->rewardedReady(RewardedadUnitId))
        service->showRewarded(RewardedadUnitId);
    else
        LoadRewardedAd();
}

void AdsManager::ShowBanner() {
    if (bh::AdService* service = ads()) service->showBanner(BanneradUnitId);
    bh::logLine("show banner");
}

void AdsManager::HideBanner() {
    if (bh::AdService* service = ads()) service->hideBanner(BanneradUnitId);
    bh::logLine("hide banner");
}

void AdsManager::TestIntegration() {
    if (bh::AdService* service = ads()) service->showMediationDebugger();
}

// Doubles the wait with each failure and caps the exponent at 6: attempt 1 gives 2 s, attempt 3
// gives 8 s, and attempt 6 or later gives 64 s.
float AdsManager::retryDelay(int32_t attempt) {
    return static_cast<float>(std::pow(2.0, static_cast<double>(std::min(6, attempt))));
}

void AdsManager::OnInterstitialLoadedEvent() {
    // Ends the run of failures, so the next one waits 2 s again.
    _interstitialretryAttempt = 0;
}

void AdsManager::OnInterstitialFailedEvent() {
    // Saturates instead of wrapping: the delay stays at its 64 s cap either way.
    if (_interstitialretryAttempt < INT32_MAX) ++_interstitialretryAttempt;
    // The method is called by this string, so renaming LoadInterstitial means changing it here and
    // in the registration. The count was raised first, so the first retry uses attempt 1.
    invoke("LoadInterstitial", retryDelay(_interstitialretryAttempt));
}

// Loads again at once, without the back-off and without touching the failure count, which covers
// loads only.
void AdsManager::InterstitialFailedToDisplayEvent() {
    LoadInterstitial();
}

void AdsManager::OnInterstitialDismissedEvent() {
    LoadInterstitial();
}

void AdsManager::OnRewardedAdLoadedEvent() {
    _rewardedretryAttempt = 0;
}

// Rewarded loads have their own counter, so failing interstitials do not lengthen this delay.
void AdsManager::OnRewardedAdFailedEvent() {
    if (_rewardedretryAttempt < INT32_MAX) ++_rewardedretryAttempt;
    invoke("LoadRewardedAd", retryDelay(_rewardedretryAttempt));
}

void AdsManager::OnRewardedAdFailedToDisplayEvent() {
    LoadRewardedAd();
}

// A reward grants nothing in this game, and a closed video does not load the next one.
void AdsManager::OnRewardedAdDisplayedEvent() {}
void AdsManager::OnRewardedAdClickedEvent() {}
void AdsManager::OnRewardedAdDismissedEvent() {}
void AdsManager::OnRewardedAdReceivedRewardEvent() {}
