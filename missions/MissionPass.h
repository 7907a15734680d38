// MissionPass: a goal trigger; pays the goal award, records progress, runs the goal cut-scene.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// Every goal that ends a mission (town ones too) runs the cut-scene, so it needs Canvas, Santa,
// MainCamera, ChildrenCamera and MissionDonePanel; each step stops at the first one missing,
// and MissionDone completes the mission only once ChildrenCamera is there. The entering
// collider's parent's parent is taken as the vehicle and hidden.
class MissionPass : public bh::Component {
public:
    static bool MissionComplete;  // the current mission is complete
    // The part-1 flags of the two-part forest missions.
    static bool Mission3Part1Complete;
    static bool Mission4Part1Complete;
    static bool Mission5Part1Complete;

    bh::GameObject* Mission3Part1 = nullptr;  // part containers of forest missions 3 to 5
    bh::GameObject* Mission3Part2 = nullptr;
    bh::GameObject* Mission4Part1 = nullptr;
    bh::GameObject* Mission4Part2 = nullptr;
    bh::GameObject* Mission5Part1 = nullptr;
    bh::GameObject* Mission5Part2 = nullptr;
    bh::GameObject* Santa = nullptr;             // shown for the first two seconds of the cut-scene
    bh::GameObject* MainCamera = nullptr;        // the driving camera's object
    bh::GameObject* ChildrenCamera = nullptr;    // shown for the last two seconds of the cut-scene
    bh::GameObject* Canvas = nullptr;            // the mission scene's display, hidden at the goal
    bh::GameObject* MissionDonePanel = nullptr;  // carries an Animation played at each goal event

    void onTriggerEnter(bh::GameObject& other) override;
    // Called only by name: "SantaAnim" 2 s and "MissionDone" 4 s after the arrival.
    void SantaAnim();
    void MissionDone();

    // Private in the data model: the vehicle that reached the goal.
    bh::GameObject* Vehicle = nullptr;

    static bool anyPart1Complete() {
        return Mission3Part1Complete || Mission4Part1Complete || Mission5Part1Complete;
    }
    static void clearPart1Flags() {
        Mission3Part1Complete = Mission4Part1Complete = Mission5Part1Complete = false;
    }

    // Not in the data model: set while the hold of the countdown is the vehicle's arrival (its
    // cut-scene hides the vehicle and its cargo). A hold that only a cargo box or another
    // collider started leaves the cargo check on.
    static bool vehicleHolds;
    // Clears GameManager::TimeFreeze and the mark above: the goal steps that end the hold, and
    // every way out of a mission scene (a hold must never outlive its scene).
    static void releaseHold();

private:
    void goalCutScene(bh::GameObject& collider);
    void playDonePanel();
};
