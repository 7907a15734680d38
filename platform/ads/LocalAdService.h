// LocalAdService: a stand-in ad mediation network that runs on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"

namespace bh {

// How the simulated network behaves; filled from the build settings and the command line.
struct LocalAdConfig {
    std::string interstitialUnit;
    std::string rewardedUnit;
    std::string bannerUnit;
    double fillRate = 1.0;        // share of loads that succeed, 0..1
    double latencySeconds = 0.5;  // how long initialisation and each load take
    uint32_t seed = 1;
    bool headless = true;
    // Headless runs have no player to press close: a shown advert closes itself after this
    // long (0: at the next frame). Window runs wait for close().
    double headlessShowSeconds = 0;
};

// A build's key is 86 letters, digits, '_' or '-'; a unit is 16 lower-case hex digits.
bool isValidAdKey(const std::string& key);
bool isValidAdUnit(const std::string& unit);
// Checks the units and the network numbers; `error` names the first bad field.
bool validateAdConfig(const LocalAdConfig& config, std::string& error);

enum class AdFormat { Interstitial, Rewarded, Banner };
enum class AdUnitState { Idle, Loading, Ready, Showing, Failed };
const char* adFormatName(AdFormat format);
const char* adUnitStateName(AdUnitState state);

// ---- What the renderer draws. Plain data, read through LocalAdService::screens(). ----

struct AdUnitModel {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    AdUnitState state = AdUnitState::Idle;
    int loadsStarted = 0;
    int loadsFilled = 0;
    int loadsFailed = 0;
    int shows = 0;
    int displayFailures = 0;
    int lastError = kAdNoError;  // see adErrorName
    double loadRemaining = 0;    // seconds until a running load answers
    bool loadFills = false;      // decided when the load starts
};

struct FullScreenAdModel {
    bool showing = false;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    double secondsShown = 0;
    double closeAfterSeconds = 2;  // the close control works from then on
    bool closeAllowed = false;
    double rewardAfterSeconds = 5;  // a rewarded video counts as watched from then on
    bool rewardGranted = false;
};

struct BannerModel {
    bool created = false;
    std::string unit;
    BannerPosition position = BannerPosition::BottomCentre;
    Vec4 background{0, 0, 0, 0};
    bool shown = false;  // created hidden; only showBanner puts it up
};

struct MediationDebuggerModel {
    bool open = false;
    bool initialised = false;
    bool initialising = false;
    const char* keyState = "missing";  // "missing", "malformed" or "valid"; never the key itself
    bool ageRestrictedUser = false;
    std::vector<AdUnitModel> units;  // interstitial, rewarded, banner
};

struct AdScreens {
    FullScreenAdModel fullScreen;
    BannerModel banner;
    MediationDebuggerModel debugger;
};

class LocalAdService : public AdService {
public:
    explicit LocalAdService(LocalAdConfig config);

    // False when the configuration was refused; the service then stays off (every load fails).
    bool configured() const { return configured_; }

    void setKey(const std::string& key) override;
    void setAgeRestrictedUser(bool restricted) override;
    void listen(AdEvent event, AdHandler handler) override;
    void initialise() override;

    void createBanner(const std::string& unit, BannerPosition position) override;
    void setBannerBackground(const std::string& unit, Vec4 colour) override;
    void showBanner(const std::string& unit) override;
    void hideBanner(const std::string& unit) override;

    void loadInterstitial(const std::string& unit) override;
    bool interstitialReady(const std::string& unit) const override;
    void showInterstitial(const std::string& unit) override;
    void loadRewarded(const std::string& unit) override;
    bool rewardedReady(const std::string& unit) const override;
    void showRewarded(const std::string& unit) override;

    void showMediationDebugger() override;

    void update(float realSeconds) override;
    bool showingFullScreen() const override;

    // ---- For the window: the models it draws and the controls on them. ----
    const AdScreens& screens() const { return screens_; }
    // The close control: shuts the debugger, or the full-screen advert once closing is
    // allowed. False when nothing closed.
    bool close();
    // A tap on the full-screen advert (reported for rewarded videos).
    void click();
    const LocalAdConfig& config() const { return config_; }

private:
    AdUnitModel* unitModel(AdFormat format);
    const AdUnitModel* unitModel(AdFormat format) const;
    const std::string& unitId(AdFormat format) const;
    void load(AdFormat format, const std::string& unit);
    bool ready(AdFormat format, const std::string& unit) const;
    void show(AdFormat format, const std::string& unit);
    void closeFullScreen();
    void post(AdEvent event, const std::string& unit, int errorCode = kAdNoError);
    bool fills();

    LocalAdConfig config_;
    bool configured_ = false;
    bool keyValid_ = false;
    bool keyComplained_ = false;
    double initRemaining_ = 0;
    AdScreens screens_;
    std::mt19937 rng_;
    std::array<std::vector<AdHandler>, 12> handlers_;
    std::vector<AdNotice> pending_;
    std::vector<AdNotice> delivering_;
};

}  // namespace bh
