// SceneResolution: how many pixels the game draws, chosen from the measured frame time. A dense
// screen costs its pixels: on a phone at two pixels a point the scene alone can take every
// frame's time, and where the page's whole buffer is costly to show (a software rasteriser)
// the buffer's size itself. So slow frames first draw the 3D scene softer, at a share of the
// buffer, down to one pixel a point; then, where the platform can change it (the page's
// canvas), a buffer of fewer pixels a point, down to one. Quick frames take back the buffer's
// density first, for crisp text and controls, then the scene's share. A page starts at one
// pixel a point and sharpens while its frames are quick.
#pragma once

namespace bh {

class SceneResolution {
public:
    // Frames are judged in runs of kRun: the run's whole time over its frames, stalls included
    // (a browser's GPU process may take frames back to back, then catch up in one long stall).
    static constexpr int kRun = 30;
    // Runs slower than this make the picture softer; kQuickRuns runs in a row quicker than
    // kQuick make it sharper.
    static constexpr float kSlow = 1.0f / 50.0f;
    static constexpr float kQuick = 1.0f / 57.0f;
    static constexpr int kQuickRuns = 2;
    // A longer frame (a scene loading, a tab switched back) counts as this long.
    static constexpr float kLongest = 0.5f;

    // The buffer's most pixels a point (the screen's, as capped), and whether the platform can
    // draw at fewer (false: the buffer is what it is, only the scene's share moves).
    void setScreen(float mostDensity, bool densityFollows);
    // One frame took `seconds`; the next frame is drawn at density() and share().
    void frameTook(float seconds);
    float density() const { return density_; }
    // The share of the buffer's width and height the scene is drawn at; never below one pixel
    // a point (nor a half).
    float share() const { return share_; }
    float lowestShare() const;

private:
    void changed();
    void judge(float average);

    float most_ = 1;
    bool densityFollows_ = false;
    float density_ = 1;
    float share_ = 1;
    float runTime_ = 0;  // the frames of the run so far
    int frames_ = 0;
    int quickRuns_ = 0;
    int quickRunsNeeded_ = kQuickRuns;
    int runsSinceSharper_ = 1 << 20;
};

}  // namespace bh
