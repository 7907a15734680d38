// StepAction: work that rides on a rigid body and runs with every physics step (a vehicle's
// wheels), so that the physics world knows nothing of what it drives.
#pragma once

namespace bh {

class RigidBody;

// An action registers with the physics world while it is enabled and leaves it when disabled
// or destroyed. The world calls these hooks from inside PhysicsWorld::step and its own
// book-keeping, in registration order; they must not add or remove bodies, colliders or
// actions, and they must not throw.
class StepAction {
public:
    virtual ~StepAction() = default;

    // After the scene's changes reached Bullet (at the start of every step, and on sync):
    // an action that has no hold on its body yet takes it now.
    virtual void afterSync() = 0;
    // Just before each Bullet step of `seconds`, after afterSync.
    virtual void beforeStep(float seconds) = 0;
    // `body` is leaving the world: an action standing on it lets go of it.
    virtual void bodyRemoved(const RigidBody& body) = 0;
    // `body` was placed by hand: state an action carries from step to step on it is stale.
    virtual void bodyPlaced(const RigidBody& body) = 0;
    // The world closes while the action is still registered: it leaves the world as it would
    // when disabled, and must not touch the world afterwards.
    virtual void worldClosing() = 0;

protected:
    StepAction() = default;
    StepAction(const StepAction&) = default;
    StepAction& operator=(const StepAction&) = default;
};

}  // namespace bh
