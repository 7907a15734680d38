// Animation: keyframe interpolation applied to the transform and the colour field.
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/anim/AnimationSet.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"

namespace bh {

// Plays one named clip at a time by keeping a clock in seconds and writing interpolated key values
// onto the object. Enabling joins the shared AnimationSet, whose pass calls advance(); that moves
// clipTime, wraps or stops it at the clip's end, and hands the time to apply(). play() rewinds and
// applies time 0 itself, so the first pose shows without waiting for the next pass.
BH_REGISTER(Animation) {
    c.field("clip", &Animation::clip)
        .field("playOnStart", &Animation::playOnStart)
        .field("playing", &Animation::playing, Access::Private)
        .field("clipTime", &Animation::clipTime, Access::Private);
}

// Changes only the name: clipTime and playing stay as they are, so a call during playback carries
// on in the new clip at the old time until play() rewinds.
void Animation::setClip(const std::string& name) {
    if (!clips.count(name)) {
        logError("Animation on '" + gameObject().path() + "': no clip named '" + name + "'");
        return;
    }
    clip = name;
}

void Animation::play() {
    auto it = clips.find(clip);
    if (it == clips.end()) {
        logError("Animation on '" + gameObject().path() + "': play with no clip chosen");
        return;
    }
    clipTime = 0;
    playing = true;
    apply(it->second, 0);
}

void Animation::onEnable() {
    if (AnimationSet* set = services().animations) set->add(this);
}

void Animation::onDisable() {
    if (AnimationSet* set = services().animations) set->remove(this);
}

void Animation::onStart() {
    if (playOnStart) play();
}

void Animation::advance(float dt) {
    if (!playing) return;
    auto it = clips.find(clip);
    if (it == clips.end()) {
        playing = false;
        return;
    }
    const AnimationClip& c = it->second;
    clipTime += dt;
    float len = c.length();
    if (clipTime >= len) {
        // A looping clip of 1.5 s that reaches 1.6 s continues at 0.1 s. The length test keeps
        // fmod from a zero divisor, which would give NaN; a clip without length stops here at time
        // 0.
        if (c.loop && len > 0)
            clipTime = std::fmod(clipTime, len);
        else {
            clipTime = len;
            playing = false;
        }
    }
    apply(c, clipTime);
}

namespace {
// Keys that lack this member are skipped, so position, scale and colour each interpolate between
// their own neighbours. With keys at 1 s and 3 s, t = 1.5 gives u = 0.25, while t = 0.5 holds the
// first value and t = 4 the last. An empty result means the clip never keys this member, and
// apply() then leaves the property alone.
template <class T>
std::optional<T> sample(const std::vector<AnimationKey>& keys, float t,
                        std::optional<T> AnimationKey::*member) {
    const AnimationKey* before = nullptr;
    const AnimationKey* after = nullptr;
    for (const AnimationKey& k : keys) {
        if (!(k.*member)) continue;
        if (k.time <= t)
            before = &k;
        else if (!after)
            after = &k;
    }
    if (!before && !after) return std::nullopt;
    if (!before) return *(after->*member);
    if (!after || after->time <= before->time) return *(before->*member);
    float u = (t - before->time) / (after->time - before->time);
    return glm::mix(*(before->*member), *(after->*member), u);
}
}  // namespace

void Animation::apply(const AnimationClip& c, float t) {
    Transform& tr = gameObject().transform();
    if (auto p = sample(c.keys, t, &AnimationKey::position)) tr.localPosition = *p;
    if (auto s = sample(c.keys, t, &AnimationKey::scale)) tr.localScale = *s;
    if (auto col = sample(c.keys, t, &AnimationKey::color)) {
        // Colour belongs to whatever drawable the object has; found through its "color" field.
        for (const auto& comp : gameObject().components()) {
            const FieldInfo* f = comp->classInfo().findField("color");
            if (f && f->kind == FieldKind::Color && f->set) f->set(*comp, *col);
        }
    }
}

}  // namespace bh
