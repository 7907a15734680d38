// Start-up: build settings, then the local ad service.
#include "platform/engine/Startup.h"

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
    if (overrides.fillRate >= 0) build.adFillRate = overrides.fillRate;
    if (overrides.latencySeconds >= 0) build.adLatencySeconds = overrides.latencySeconds;
    if (overrides.seed >= 0) build.adSeed = static_cast<unsigned>(overrides.seed);
    return true;
}

}  // namespace bh
