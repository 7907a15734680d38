// TourPanelLayout: the tour panel's buttons as the moment needs them. A level scene that loads
// starts clean: the start button says "Start" again and the last level's frozen countdown is
// put away until the clock runs. After a delivery the panel leads with NEXT: a wide button in
// the first place, highlighted first, with Restart below it; otherwise the panel's own layout.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {
class GameObject;
}
class TourResult;
class boxDetectionScript;

class TourPanelLayout : public bh::Component {
public:
    TourResult* Result = nullptr;          // on the panel: says whether a finish is up
    boxDetectionScript* Watch = nullptr;   // the cargo watch: is a level running
    bh::GameObject* StartLabel = nullptr;  // the start button's label
    bh::GameObject* Countdown = nullptr;   // the countdown display
    bh::GameObject* NextLevel = nullptr;   // the next-level button: Icon (child 0), Caption (1)
    bh::GameObject* Restart = nullptr;     // the restart button: Label (child 0)

    void onStart() override;
    void update() override;
    void onSceneLoaded(int sceneIndex) override;

private:
    struct Place {
        bh::Vec4 anchor{0.5f, 0.5f, 0.5f, 0.5f};
        bh::Vec4 rect{0, 0, 100, 100};
    };
    static Place placeOf(bh::GameObject* o);
    static void put(bh::GameObject* o, const Place& p);
    void lead(bool withNext);

    std::string startText_;
    bool fresh_ = false;    // a level scene has just loaded
    bool leading_ = false;  // the NEXT-first layout is on
    Place next_, nextIcon_, nextCaption_, restart_;
    std::string nextShape_, nextCaptionText_;
    float nextCaptionSize_ = 0, restartLabelSize_ = 0;
    bh::Vec4 nextCaptionColor_{1, 1, 1, 1};
};
