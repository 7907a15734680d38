// Start-up of the services that need build settings: the ad service.
#pragma once

namespace bh {

class Engine;

// Per-run changes to the simulated ad network; a negative value keeps build.json's.
struct AdOverrides {
    double fillRate = -1;
    double latencySeconds = -1;
    long seed = -1;
    double showSeconds = -1;  // how long a shown advert stays up in headless runs
    // A player's run (no script): the stand-in exists to drive the advertising logic, so
    // without a fill rate asked for every load comes back unfilled and no placeholder advert is
    // ever shown. The calls, their log lines and the retries run as always.
    bool playerRun = false;
};

// Reads config/build.json (validated; reported on a fault) and creates the ad service.
bool setUpAdService(Engine& engine, const AdOverrides& overrides);

}  // namespace bh
