// System: quitting, opening web pages safely, and the build settings.
#pragma once

#include <string>
#include <vector>

namespace bh {

// Values fixed at build time (assets/config/build.json). The ad key is a secret: it is never
// printed or shown; only its presence is.
struct BuildSettings {
    std::string adKey;
    std::string interstitialUnit;
    std::string rewardedUnit;
    std::string bannerUnit;
    std::string ownStoreUrl;    // this game's store page (rate us)
    std::string otherStoreUrl;  // another game's store page (more games)
    // Simulated ad network behaviour for the local stand-in.
    double adFillRate = 1.0;
    double adLatencySeconds = 0.5;
    unsigned adSeed = 1;
};

// Reads and validates build settings; on a fault returns false with `error` naming the file and field.
bool loadBuildSettings(const std::string& path, BuildSettings& out, std::string& error);

class System {
public:
    explicit System(bool headless) : headless_(headless) {}

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Opens an https address in the user's browser, spawned with an argument vector (never a
    // shell). Anything else is refused and reported. Headless runs print the address to stderr.
    bool openUrl(const std::string& url);
    static bool isSafeUrl(const std::string& url);
    // What the player should be told of the last page opened ("Opening your browser…"): a
    // browser takes a while to appear, and nothing else on screen says that the press worked.
    // The serial grows with each notice, so that a repeated one shows again.
    const std::string& notice() const { return notice_; }
    unsigned noticeSerial() const { return noticeSerial_; }

    BuildSettings& build() { return build_; }
    const BuildSettings& build() const { return build_; }
    bool headless() const { return headless_; }
    // False where the game cannot end itself: played in a browser's page, which it cannot
    // close (a scripted run there still ends, handing its exit code to the page). The launcher,
    // which runs before any System, asks with its own answer to `headless`.
    bool canQuit() const { return canQuit(headless_); }
    static bool canQuit(bool headless);

private:
    bool headless_;
    bool quitRequested_ = false;
    std::string notice_;
    unsigned noticeSerial_ = 0;
    BuildSettings build_;
};

}  // namespace bh
