// SceneResolution: how many pixels the game draws, chosen from the measured frame time. A dense
// screen costs its pixels: on a phone at two pixels a point the scene alone can take every
// frame's time, and where the page's whole buffer is costly to show (a software rasteriser)
// the buffer's size itself. So slow frames first draw the 3D scene softer, at a share of the
// buffer, down to one pixel a point; then, where the platform can change it (the page's
// canvas), a buffer of fewer pixels a point, down to one. Quick frames take back the buffer's
// density first, for crisp text and controls, the scene keeping its pixels meanwhile, then the
// scene's share. A page starts at one pixel a point and sharpens while its frames are quick.
#pragma once

namespace bh {

// When the picture softens and sharpens, chosen by the platform for its kind of screen.
struct ResolutionPolicy {
    // Runs slower than `slow` make the picture softer; runs in a row quicker than `quick`
    // make it sharper.
    float slow = 1.0f / 50.0f;
    float quick = 1.0f / 57.0f;
    // Where above 0, a step sharper is kept only while the frames after it take at most this
    // share longer than the ones before it; a dearer step is taken back and tried more rarely.
    float stepCost = 0;
    // The buffer's least pixels a point on a dense screen (capped by the screen's own), so that
    // text and controls stay crisp however slow the scene: the scene alone goes down to one
    // pixel a point. 1: the buffer may go down to one pixel a point too.
    float leastDensity = 1;

    // A desktop window: its high quality picture is kept wherever frames reach 50 a second.
    static ResolutionPolicy desktop() { return {}; }
    // A page on a phone or a laptop: a battery and a browser's compositor share the frame.
    // Sharpening waits for a fifth of the 60 Hz frame to spare and each step has to cost
    // little, so that a dense screen runs close to the frame rate of a plain one; the buffer's
    // density comes before the scene's, so the text is the first thing sharp.
    // Its buffer never goes below one and a half pixels a point on a dense screen: text drawn
    // at one pixel a point and stretched to the screen is soft, while the scene, the dear part,
    // still goes down to one pixel a point.
    static ResolutionPolicy page() { return {1.0f / 60.0f, 1.0f / 75.0f, 0.1f, 1.5f}; }
};

class SceneResolution {
public:
    // Frames are judged in runs of kRun: the run's whole time over its frames, stalls included
    // (a browser's GPU process may take frames back to back, then catch up in one long stall).
    static constexpr int kRun = 30;
    // Runs in a row quick enough (ResolutionPolicy) before a step sharper.
    static constexpr int kQuickRuns = 2;
    // A longer frame (a scene loading, a tab switched back) counts as this long.
    static constexpr float kLongest = 0.5f;

    // The buffer's most pixels a point (the screen's, as capped), and whether the platform can
    // draw at fewer (false: the buffer is what it is, only the scene's share moves).
    void setScreen(float mostDensity, bool densityFollows,
                   const ResolutionPolicy& policy = ResolutionPolicy::desktop());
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
    void sharpen();
    float leastDensity() const;

    float most_ = 1;
    bool densityFollows_ = false;
    ResolutionPolicy policy_;
    float density_ = 1;
    float share_ = 1;
    float runTime_ = 0;  // the frames of the run so far
    int frames_ = 0;
    int quickRuns_ = 0;
    int quickRunsNeeded_ = kQuickRuns;
    int runsSinceSharper_ = 1 << 20;
    // Before the last step sharper: its picture and the run that chose the step; the step is
    // on trial until a run at it has been judged, unless a slow run softened it meanwhile.
    float densityBefore_ = 1, shareBefore_ = 1, averageBefore_ = 0;
    bool onTrial_ = false;
};

}  // namespace bh
