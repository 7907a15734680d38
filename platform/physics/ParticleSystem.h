// ParticleSystem: small points thrown from an object that fall, fade and hit things.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

class PhysicsWorld;

struct Particle {
    Vec3 position{0.0f};  // world space
    Vec3 velocity{0.0f};
    float age = 0;
    float lifetime = 1;
    bool resting = false;  // came to rest on something: no longer moves or hits
};

// Emits from the object's position along its local `direction`, within a cone of `spread`
// degrees, at `emissionRate` per second while playing and `burstCount` at once at every
// play (and every loop). Particles move in fixed steps, after the physics step; one that
// meets a solid collider bounces and the hit object's scripts get onParticleHit with this
// system's object (once per object per step). The same seed gives the same particles.
class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;  // seconds per play; a looping system starts over
    float emissionRate = 20.0f;
    int32_t burstCount = 0;
    int32_t maxParticles = 200;
    float speed = 5.0f;    // m/s at emission
    float spread = 25.0f;  // degrees from `direction`
    Vec3 direction{0.0f, 1.0f, 0.0f};
    float gravity = 1.0f;   // times the world's gravity
    float lifetime = 2.0f;  // seconds
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};  // at the end of a particle's life
    float size = 0.15f;                     // metres, for drawing
    bool collide = true;
    float bounce = 0.3f;  // share of the speed kept by a bounce
    int32_t seed = 1;

    void play();
    void stop();   // no new particles; the living ones finish their lives
    void clear();  // every particle goes at once
    void emit(int32_t count);
    bool isPlaying() const { return playing_; }
    int32_t particleCount() const { return static_cast<int32_t>(particles_.size()); }

    // For the renderer: the living particles and the colour of one of them now.
    const std::vector<Particle>& particles() const { return particles_; }
    Vec4 colorOf(const Particle& p) const;

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    ~ParticleSystem() override;

    // One fixed step, run by the physics world after Bullet's step. Platform code only.
    void simulate(float dt, PhysicsWorld& world);

private:
    float random();  // 0..1
    void emitOne();

    std::vector<Particle> particles_;
    PhysicsWorld* world_ = nullptr;
    bool playing_ = false;
    float time_ = 0;
    float pending_ = 0;  // fraction of a particle owed to the emission rate
    uint32_t rng_ = 0;
    std::vector<ObjectId> hitThisStep_;
};

}  // namespace bh
