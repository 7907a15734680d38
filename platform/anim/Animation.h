// Animation: named clips of keyframed local position, scale and colour on one object.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

struct AnimationKey {
    float time = 0;
    std::optional<Vec3> position;  // local
    std::optional<Vec3> scale;     // local
    std::optional<Vec4> color;     // the object's Image or Text colour
};

struct AnimationClip {
    std::vector<AnimationKey> keys;  // sorted by time
    bool loop = false;
    float length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

class Animation : public Component {
public:
    std::map<std::string, AnimationClip> clips;  // set from scene data
    std::string clip;                            // the current clip's name
    bool playOnStart = false;
    bool playing = false;
    float clipTime = 0;

    // Chooses the clip that play() runs; an unknown name is reported and changes nothing.
    void setClip(const std::string& name);
    void play();
    void stop() { playing = false; }
    bool isPlaying() const { return playing; }

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    // Called by the engine once a frame, after delayed calls, with game time.
    void advance(float dt);

private:
    void apply(const AnimationClip& c, float t);
};

}  // namespace bh
