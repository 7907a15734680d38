// LocalAdService: initialisation, seeded loads with latency, full-screen adverts, banner, debugger.
#include "platform/ads/LocalAdService.h"

#include <cmath>
#include <utility>

#include "platform/core/Hooks.h"
#include "platform/core/Log.h"

namespace bh {

namespace {

// Simulates an ad network in which requests only change the models in screens_, and update() moves
// time on, finishes initialisation and loads, and runs the advert on screen. Outcomes go through
// post() into pending_ and reach the listeners at the end of update(), not inside the call that
// caused them. A valid key must be set before initialise(), full-screen loads are refused until
// initialisation has finished, and an advert can be shown only after its load has filled. Banners
// skip that path: they have no load and post no notices, so a refused banner call shows only in
// lastError.
constexpr size_t kEventCount = 12;
// handlers_ in the header has 12 slots indexed by event. An event inserted before
// RewardedReceivedReward makes this sum 13 and stops the build; the array size and kEventCount
// must then grow together.
static_assert(static_cast<size_t>(AdEvent::RewardedReceivedReward) + 1 == kEventCount);

// unitId() returns a reference, so its fallback must outlive the call. The Initialised notice uses
// it too, since it belongs to no unit.
const std::string kNoUnit;

bool isLowerHex(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
}
// Explicit ranges keep the answer independent of the locale, which std::isalnum would not.
bool isKeyChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '-';
}

}  // namespace

// With no default case a compiler can warn when a new event lacks a name; the final return covers
// values outside the enum.
const char* adEventName(AdEvent event) {
    switch (event) {
        case AdEvent::Initialised:
            return "initialised";
        case AdEvent::InterstitialLoaded:
            return "interstitial loaded";
        case AdEvent::InterstitialLoadFailed:
            return "interstitial load failed";
        case AdEvent::InterstitialDisplayFailed:
            return "interstitial failed to display";
        case AdEvent::InterstitialHidden:
            return "interstitial hidden";
        case AdEvent::RewardedLoaded:
            return "rewarded loaded";
        case AdEvent::RewardedLoadFailed:
            return "rewarded load failed";
        case AdEvent::RewardedDisplayFailed:
            return "rewarded failed to display";
        case AdEvent::RewardedDisplayed:
            return "rewarded displayed";
        case AdEvent::RewardedClicked:
            return "rewarded clicked";
        case AdEvent::RewardedHidden:
            return "rewarded hidden";
        case AdEvent::RewardedReceivedReward:
            return "rewarded reward received";
    }
    return "?";
}

const char* adErrorName(int code) {
    switch (code) {
        case kAdNoError:
            return "none";
        case kAdNoFill:
            return "no fill";
        case kAdNotInitialised:
            return "not initialised";
        case kAdUnknownUnit:
            return "unknown unit";
        case kAdNotReady:
            return "not ready";
        case kAdAlreadyShowing:
            return "already showing";
        case kAdBadKey:
            return "bad service key";
        default:
            return "unknown error";
    }
}

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
    }
    return "?";
}

const char* adUnitStateName(AdUnitState state) {
    switch (state) {
        case AdUnitState::Idle:
            return "idle";
        case AdUnitState::Loading:
            return "loading";
        case AdUnitState::Ready:
            return "ready";
        case AdUnitState::Showing:
            return "showing";
        case AdUnitState::Failed:
            return "failed";
    }
    return "?";
}

// The mediation service issues its keys as 86 characters and its ad units as 16 lower-case
// hexadecimal digits: anything else was mistyped or cut short, and the service would refuse it
// later, with a less clear message. build.json's reader (platform/system) holds the same shape.
constexpr size_t kAdKeyLength = 86;
constexpr size_t kAdUnitLength = 16;

bool isValidAdKey(const std::string& key) {
    if (key.size() != kAdKeyLength) return false;
    for (char ch : key)
        if (!isKeyChar(ch)) return false;
    return true;
}

bool isValidAdUnit(const std::string& unit) {
    if (unit.size() != kAdUnitLength) return false;
    for (char ch : unit)
        if (!isLowerHex(ch)) return false;
    return true;
}

// Stops at the first bad field, so a config with two faults reports one. On success `error` is
// left untouched.
bool validateAdConfig(const LocalAdConfig& config, std::string& error) {
    const std::pair<const char*, const std::string*> units[] = {
        {"interstitialUnit", &config.interstitialUnit},
        {"rewardedUnit", &config.rewardedUnit},
        {"bannerUnit", &config.bannerUnit}};
    for (const auto& [field, value] : units) {
        if (!isValidAdUnit(*value)) {
            error = std::string("ad unit ") + field + " must be " + std::to_string(kAdUnitLength) +
                    " lower-case hexadecimal characters";
            return false;
        }
    }
    // Written as a negated range so that NaN is refused as well: each comparison with NaN is
    // false, and the negation turns that into an error. The two checks below work the same way.
    if (!(config.fillRate >= 0.0 && config.fillRate <= 1.0)) {
        error = "adFillRate must lie between 0 and 1";
        return false;
    }
    if (!(config.latencySeconds >= 0.0 && config.latencySeconds <= 600.0)) {
        error = "adLatencySeconds must lie between 0 and 600";
        return false;
    }
    if (!(config.headlessShowSeconds >= 0.0 && config.headlessShowSeconds <= 600.0)) {
        error = "ad show time must lie between 0 and 600 seconds";
        return false;
    }
    return true;
}

// The seed is read from config_, not from the parameter, which has been moved from by then. This
// relies on config_ being declared before rng_ in the class.
LocalAdService::LocalAdService(LocalAdConfig config) : config_(std::move(config)), rng_(config_.seed) {
    std::string error;
    configured_ = validateAdConfig(config_, error);
    if (!configured_) logError("ad service: " + error + "; adverts stay off");
    // Filled even when the config was refused, because unitModel() indexes this list without a
    // check. The order must match AdFormat: interstitial 0, rewarded 1, banner 2.
    screens_.debugger.units = {AdUnitModel{AdFormat::Interstitial, config_.interstitialUnit},
                               AdUnitModel{AdFormat::Rewarded, config_.rewardedUnit},
                               AdUnitModel{AdFormat::Banner, config_.bannerUnit}};
    pending_.reserve(16);
    delivering_.reserve(16);
}

void LocalAdService::setKey(const std::string& key) {
    keyValid_ = isValidAdKey(key);
    screens_.debugger.keyState = key.empty() ? "missing" : keyValid_ ? "valid" : "malformed";
}

// The Initialised notice reads this flag when it is posted, so a change made while initialisation
// is still running is reported too.
void LocalAdService::setAgeRestrictedUser(bool restricted) {
    screens_.debugger.ageRestrictedUser = restricted;
}

// Empty handlers are dropped here, so update() can call what it finds. Handlers run in the order
// they were added and are never removed, so whatever they capture must stay alive as long as
// update() is called.
void LocalAdService::listen(AdEvent event, AdHandler handler) {
    if (handler) handlers_[static_cast<size_t>(event)].push_back(std::move(handler));
}

void LocalAdService::initialise() {
    MediationDebuggerModel& d = screens_.debugger;
    // Repeated calls do nothing while initialisation runs or once it is done, so listeners get one
    // Initialised notice.
    if (d.initialised || d.initialising) return;
    if (!configured_) return;
    // A bad key leaves both flags false, so setKey() with a good key followed by another
    // initialise() still works. A second bad key is refused without a new message.
    if (!keyValid_) {
        // Said once: the key itself never appears in any message.
        if (!keyComplained_)
            logError(std::string("ad service: the service key is ") + d.keyState + " (" +
                     std::to_string(kAdKeyLength) +
                     " letters, digits, '_' or '-' expected); adverts stay off");
        keyComplained_ = true;
        return;
    }
    d.initialising = true;
    // Only starts the countdown; update() finishes it. With a latency of 0.5 s and frames of 0.2
    // s, the third update gets there.
    initRemaining_ = config_.latencySeconds;
}

// The enum value is the index into the list built by the constructor, so reordering AdFormat means
// reordering that list.
AdUnitModel* LocalAdService::unitModel(AdFormat format) {
    return &screens_.debugger.units[static_cast<size_t>(format)];
}
const AdUnitModel* LocalAdService::unitModel(AdFormat format) const {
    return &screens_.debugger.units[static_cast<size_t>(format)];
}
const std::string& LocalAdService::unitId(AdFormat format) const {
    switch (format) {
        case AdFormat::Interstitial:
            return config_.interstitialUnit;
        case AdFormat::Rewarded:
            return config_.rewardedUnit;
        case AdFormat::Banner:
            return config_.bannerUnit;
    }
    return kNoUnit;
}

// ---- Banner ----

void LocalAdService::createBanner(const std::string& unit, BannerPosition position) {
    AdUnitModel* m = unitModel(AdFormat::Banner);
    // Only the configured banner unit is accepted. The three calls below then compare with the
    // unit stored here, so they fail until this one has succeeded.
    if (!configured_ || unit != config_.bannerUnit) {
        m->lastError = kAdUnknownUnit;
        return;
    }
    BannerModel& b = screens_.banner;
    b.created = true;
    b.unit = unit;
    b.position = position;
    m->state = AdUnitState::Ready;
}

void LocalAdService::setBannerBackground(const std::string& unit, Vec4 colour) {
    if (!screens_.banner.created || unit != screens_.banner.unit) {
        unitModel(AdFormat::Banner)->lastError = kAdUnknownUnit;
        return;
    }
    screens_.banner.background = colour;
}

void LocalAdService::showBanner(const std::string& unit) {
    if (!screens_.banner.created || unit != screens_.banner.unit) {
        unitModel(AdFormat::Banner)->lastError = kAdUnknownUnit;
        return;
    }
    screens_.banner.shown = true;
    unitModel(AdFormat::Banner)->state = AdUnitState::Showing;
}

void LocalAdService::hideBanner(const std::string& unit) {
    if (!screens_.banner.created || unit != screens_.banner.unit) {
        unitModel(AdFormat::Banner)->lastError = kAdUnknownUnit;
        return;
    }
    screens_.banner.shown = false;
    unitModel(AdFormat::Banner)->state = AdUnitState::Ready;
}

// ---- Full-screen adverts ----

void LocalAdService::loadInterstitial(const std::string& unit) {
    load(AdFormat::Interstitial, unit);
}
bool LocalAdService::interstitialReady(const std::string& unit) const {
    return ready(AdFormat::Interstitial, unit);
}
void LocalAdService::showInterstitial(const std::string& unit) {
    show(AdFormat::Interstitial, unit);
}
void LocalAdService::loadRewarded(const std::string& unit) {
    load(AdFormat::Rewarded, unit);
}
bool LocalAdService::rewardedReady(const std::string& unit) const {
    return ready(AdFormat::Rewarded, unit);
}
void LocalAdService::showRewarded(const std::string& unit) {
    show(AdFormat::Rewarded, unit);
}

// The draw stays below 1, so a fillRate of 1 fills every load and 0 fills none; at 0.5, raw draws
// below 8388608 of 16777216 succeed. Each call uses up one random number, so an extra call would
// shift all later outcomes for the same seed.
bool LocalAdService::fills() {
    // 24 random bits as a fraction in [0, 1): the same on every platform for a given seed.
    double draw = static_cast<double>(rng_() >> 8) / 16777216.0;
    return draw < config_.fillRate;
}

void LocalAdService::load(AdFormat format, const std::string& unit) {
    AdEvent failed =
        format == AdFormat::Interstitial ? AdEvent::InterstitialLoadFailed : AdEvent::RewardedLoadFailed;
    AdUnitModel* m = unitModel(format);
    // The unit is checked before initialisation, so a wrong id is reported as unknown even when
    // the service has not started.
    if (!configured_ || unit != unitId(format)) {
        m->lastError = kAdUnknownUnit;
        post(failed, unit, kAdUnknownUnit);
        return;
    }
    // Counted as a failed load though none was started, so loadsFailed can be higher than
    // loadsStarted. The state is left alone, and the caller has to load again after the
    // Initialised notice.
    if (!screens_.debugger.initialised) {
        ++m->loadsFailed;
        m->lastError = kAdNotInitialised;
        post(failed, unit, kAdNotInitialised);
        return;
    }
    // One load at a time per unit, and a loaded advert is kept until it is shown.
    if (m->state == AdUnitState::Loading || m->state == AdUnitState::Ready ||
        m->state == AdUnitState::Showing)
        return;
    // Reached from Idle or Failed, so a failed load may be tried again; nothing here retries by
    // itself.
    m->state = AdUnitState::Loading;
    ++m->loadsStarted;
    m->loadRemaining = config_.latencySeconds;
    // Drawn at the start, so outcomes follow the order in which loads begin and not the frame
    // times at which they end.
    m->loadFills = fills();
}

bool LocalAdService::ready(AdFormat format, const std::string& unit) const {
    return configured_ && unit == unitId(format) && unitModel(format)->state == AdUnitState::Ready;
}

void LocalAdService::show(AdFormat format, const std::string& unit) {
    AdEvent failed = format == AdFormat::Interstitial ? AdEvent::InterstitialDisplayFailed
                                                      : AdEvent::RewardedDisplayFailed;
    AdUnitModel* m = unitModel(format);
    int error = kAdNoError;
    // The order decides which error is reported: asking again for the advert already on screen
    // gives kAdAlreadyShowing, not kAdNotReady, although its state is no longer Ready.
    if (!configured_ || unit != unitId(format))
        error = kAdUnknownUnit;
    else if (screens_.fullScreen.showing)
        error = kAdAlreadyShowing;
    else if (m->state != AdUnitState::Ready)
        error = kAdNotReady;
    if (error != kAdNoError) {
        ++m->displayFailures;
        m->lastError = error;
        post(failed, unit, error);
        return;
    }
    m->state = AdUnitState::Showing;
    ++m->shows;
    FullScreenAdModel& f = screens_.fullScreen;
    // Clears the time, closeAllowed and rewardGranted left by the previous advert; otherwise a
    // second rewarded video would start with its reward already granted and never pay out.
    f = FullScreenAdModel{};
    f.showing = true;
    f.format = format;
    f.unit = unit;
    // Without this a headless run shorter than the default 5 s would close the video before its
    // reward was due.
    if (config_.headless) f.rewardAfterSeconds = config_.headlessShowSeconds;
    if (format == AdFormat::Rewarded) post(AdEvent::RewardedDisplayed, unit);
}

void LocalAdService::closeFullScreen() {
    FullScreenAdModel& f = screens_.fullScreen;
    if (!f.showing) return;
    // Back to Idle, not Ready: one load pays for one show, and the next show needs a new load.
    unitModel(f.format)->state = AdUnitState::Idle;
    post(f.format == AdFormat::Interstitial ? AdEvent::InterstitialHidden : AdEvent::RewardedHidden, f.unit);
    f.showing = false;
}

bool LocalAdService::close() {
    // The debugger goes first, so one press never closes both it and an advert. An advert that may
    // not be closed yet gives false.
    if (screens_.debugger.open) {
        screens_.debugger.open = false;
        return true;
    }
    if (screens_.fullScreen.showing && screens_.fullScreen.closeAllowed) {
        closeFullScreen();
        return true;
    }
    return false;
}

void LocalAdService::click() {
    const FullScreenAdModel& f = screens_.fullScreen;
    if (f.showing && f.format == AdFormat::Rewarded) post(AdEvent::RewardedClicked, f.unit);
}

void LocalAdService::showMediationDebugger() {
    screens_.debugger.open = true;
}

bool LocalAdService::showingFullScreen() const {
    return screens_.fullScreen.showing || screens_.debugger.open;
}

// Only queues the notice. This lets the service's methods be called from inside a handler without
// running other handlers halfway through.
void LocalAdService::post(AdEvent event, const std::string& unit, int errorCode) {
    AdNotice n;
    n.event = event;
    n.unit = unit;
    n.errorCode = errorCode;
    if (event == AdEvent::RewardedReceivedReward) {
        n.rewardLabel = "coins";
        n.rewardAmount = 1;
    }
    if (event == AdEvent::Initialised) n.ageRestrictedUser = screens_.debugger.ageRestrictedUser;
    pending_.push_back(std::move(n));
}

void LocalAdService::update(float realSeconds) {
    // Negative, NaN and infinite times count as 0. A single NaN added to secondsShown would stick,
    // and no time comparison would come true again for that advert.
    double dt = realSeconds > 0 && std::isfinite(realSeconds) ? realSeconds : 0.0;
    MediationDebuggerModel& d = screens_.debugger;

    if (d.initialising) {
        initRemaining_ -= dt;
        if (initRemaining_ <= 0) {
            d.initialising = false;
            d.initialised = true;
            // Posted before the swap below, so listeners hear it in this same update. initialised
            // is already true by then, so a handler may start loading at once.
            post(AdEvent::Initialised, kNoUnit);
        }
    }

    // Banners are left out because they never enter Loading. With zero latency a load still waits
    // for this loop, so its answer never arrives inside load() itself.
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        AdUnitModel* m = unitModel(format);
        if (m->state != AdUnitState::Loading) continue;
        m->loadRemaining -= dt;
        if (m->loadRemaining > 0) continue;
        m->loadRemaining = 0;
        bool interstitial = format == AdFormat::Interstitial;
        if (m->loadFills) {
            m->state = AdUnitState::Ready;
            ++m->loadsFilled;
            post(interstitial ? AdEvent::InterstitialLoaded : AdEvent::RewardedLoaded, m->unit);
        } else {
            m->state = AdUnitState::Failed;
            ++m->loadsFailed;
            m->lastError = kAdNoFill;
            post(interstitial ? AdEvent::InterstitialLoadFailed : AdEvent::RewardedLoadFailed, m->unit,
                 kAdNoFill);
        }
    }

    FullScreenAdModel& f = screens_.fullScreen;
    if (f.showing) {
        f.secondsShown += dt;
        // In a window run with the default times, a rewarded video can be closed from 2 s but pays
        // from 5 s. Closed at 3 s, it posts RewardedHidden and no reward.
        if (f.secondsShown >= f.closeAfterSeconds) f.closeAllowed = true;
        // Must stay ahead of the headless close below. Both fall due in the same frame there, and
        // listeners have to get the reward before RewardedHidden. rewardGranted keeps it to one
        // reward per show.
        if (f.format == AdFormat::Rewarded && !f.rewardGranted && f.secondsShown >= f.rewardAfterSeconds) {
            f.rewardGranted = true;
            post(AdEvent::RewardedReceivedReward, f.unit);
        }
        // Nobody can press close in a headless run.
        if (config_.headless && f.secondsShown >= config_.headlessShowSeconds) closeFullScreen();
    }
    if (d.open && config_.headless) d.open = false;

    // Notices posted by the handlers below wait for the next update, so a handler that loads
    // again can never loop inside one frame.
    delivering_.swap(pending_);
    for (const AdNotice& n : delivering_) {
        std::vector<AdHandler>& list = handlers_[static_cast<size_t>(n.event)];
        // Fixed before the loop, so a handler added during delivery first hears the next notice of
        // its kind.
        size_t count = list.size();
        for (size_t i = 0; i < count; ++i) {
            AdHandler handler = list[i];  // a copy: the handler may register more and grow the list
            try {
                handler(n);
            } catch (...) {
                // The fault is reported and the loop goes on, so one throwing handler does not
                // cost the others their notice.
                reportCallbackFault(std::string("handler of the ad notice ") + adEventName(n.event));
            }
        }
    }
    delivering_.clear();
}

}  // namespace bh
