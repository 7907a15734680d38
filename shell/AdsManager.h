// AdsManager: the one persistent link to the ad service: start-up, banner, adverts, retries.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"

class AdsManager : public bh::Component {
public:
    // Initial values come from the build settings, in the order key, interstitial, rewarded,
    // banner. The key is public so that a scene may give its own; it is never printed.
    AdsManager();
    ~AdsManager() override;

    std::string mySdkKey;
    std::string adInterstitialUnitId;
    std::string RewardedadUnitId;
    std::string BanneradUnitId;
    int32_t _rewardedretryAttempt = 0;
    int32_t _interstitialretryAttempt = 0;

    // The one live instance; empty until the first AdsManager starts.
    static AdsManager* instance;

    void onStart() override;
    void onDestroy() override;

    void ShowInterstitial();
    void ShowRewardedVideo();
    void ShowBanner();
    void HideBanner();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void TestIntegration();

    // Called by name after the back-off delay.
    void LoadInterstitial();
    void LoadRewardedAd();

    // Handlers of the service's notices.
    void OnInterstitialLoadedEvent();
    void OnInterstitialFailedEvent();
    void InterstitialFailedToDisplayEvent();
    void OnInterstitialDismissedEvent();
    void OnRewardedAdLoadedEvent();
    void OnRewardedAdFailedEvent();
    void OnRewardedAdFailedToDisplayEvent();
    void OnRewardedAdDisplayedEvent();
    void OnRewardedAdClickedEvent();
    void OnRewardedAdDismissedEvent();
    void OnRewardedAdReceivedRewardEvent();

    // The retry delay in seconds after the n-th failed load in a row.
    static float retryDelay(int32_t attempt);

    // The printed form of the key: whether one is set, never its characters.
    std::string keyShown() const;
    void setKey(std::string key) { mySdkKey = std::move(key); }

private:
    void onInitialised();
    void setUpBanner();
    // Registers `handler` of this component for `event`; the service may outlive the object,
    // so the handler finds it again by its handle and does nothing once it is gone.
    void listen(bh::AdEvent event, void (AdsManager::*handler)());
};
