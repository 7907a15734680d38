// Start-up: build settings, then the local ad service.
#include "platform/engine/Startup.h"

#include <memory>

#include "platform/ads/LocalAdService.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace bh {

bool setUpAdService(Engine& engine, const AdOverrides& overrides) {
    BuildSettings& build = engine.system().build();
    std::string error;
    if (!loadBuildSettings(engine.assetPath("config/build.json"), build, error)) {
        logError(error);
        return false;
    }
    if (overrides.fillRate >= 0)
        build.adFillRate = overrides.fillRate;
    else if (overrides.playerRun)
        build.adFillRate = 0;
    if (overrides.latencySeconds >= 0) build.adLatencySeconds = overrides.latencySeconds;
    if (overrides.seed >= 0) build.adSeed = static_cast<unsigned>(overrides.seed);

    // The key is not part of the network's configuration: the game hands it over itself.
    LocalAdConfig config;
    config.interstitialUnit = build.interstitialUnit;
    config.rewardedUnit = build.rewardedUnit;
    config.bannerUnit = build.bannerUnit;
    config.fillRate = build.adFillRate;
    config.latencySeconds = build.adLatencySeconds;
    config.seed = build.adSeed;
    config.headless = engine.options().headless;
    config.headlessShowSeconds = overrides.showSeconds >= 0 ? overrides.showSeconds : 0.0;
    // A refused configuration is reported by the service, which then keeps adverts off: the
    // game itself still plays.
    engine.setAdService(std::make_unique<LocalAdService>(std::move(config)));
    return true;
}

}  // namespace bh
