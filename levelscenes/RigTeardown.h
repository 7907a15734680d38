// RigTeardown: ends the persistent rig on the way out of the tour's levels and menus.
#pragma once

namespace bh {
class SceneManager;
}

// Destroys every active object, the scene-persistent rig included, except the advertising
// object (it lives for the whole run and no later scene brings a new one) and the replay
// viewer's, which outlives the rig it watches. Takes effect at the
// end of the frame, as every destroy does.
void tearDownRig(bh::SceneManager& scenes);
