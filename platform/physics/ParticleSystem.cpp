// ParticleSystem: emission, motion with gravity, bounces on colliders and hit notices.
#include "platform/physics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletWorld.h"

namespace bh {

// Emits particles in a cone, moves them under gravity, bounces them off colliders and tells the
// objects they hit. simulate() does one step: it emits what is due, then ages and moves each
// particle and packs the survivors to the front of the list. stop() only ends the timed emission,
// so live particles carry on, and emit() works whether playing or not. Hits are queued as notices
// in the physics world and delivered by its dispatchNotices(), so no script runs inside the
// particle loop.
BH_REGISTER(ParticleSystem) {
    c.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("speed", &ParticleSystem::speed)
        .field("spread", &ParticleSystem::spread)
        .field("direction", &ParticleSystem::direction)
        .field("gravity", &ParticleSystem::gravity)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("color", &ParticleSystem::color)
        .field("endColor", &ParticleSystem::endColor)
        .field("size", &ParticleSystem::size)
        .field("collide", &ParticleSystem::collide)
        .field("bounce", &ParticleSystem::bounce)
        .field("seed", &ParticleSystem::seed)
        .readOnly("isPlaying", &ParticleSystem::isPlaying)
        .readOnly("particleCount", &ParticleSystem::particleCount)
        .op("play", &ParticleSystem::play)
        .op("stop", &ParticleSystem::stop)
        .op("clear", &ParticleSystem::clear)
        .op("emit", &ParticleSystem::emit);
}

ParticleSystem::~ParticleSystem() {
    if (world_) world_->impl().removeParticles(*this);
}

void ParticleSystem::onEnable() {
    world_ = services().physics;
    if (world_) world_->impl().addParticles(*this);
}

void ParticleSystem::onStart() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    if (world_) world_->impl().removeParticles(*this);
    // Cleared so that the destructor does not remove the system again. playing_ and time_ are
    // kept, so a system disabled while playing goes on from there once enabled.
    world_ = nullptr;
    particles_.clear();
}

void ParticleSystem::play() {
    playing_ = true;
    // Playing again restarts the period and drops the owed fraction, but particles already in the
    // air stay and count towards maxParticles.
    time_ = 0;
    pending_ = 0;
    emit(burstCount);
}

void ParticleSystem::stop() {
    playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::emit(int32_t count) {
    // A count of zero or less emits nothing; particles beyond maxParticles are dropped, not saved
    // for later.
    for (int32_t i = 0; i < count; ++i) emitOne();
}

float ParticleSystem::random() {
    // Zero marks an unseeded state. The seed is read at the first draw, so changing it afterwards
    // has no effect.
    if (rng_ == 0) rng_ = static_cast<uint32_t>(seed) * 2654435761u + 12345u;
    // Xorshift never leaves zero, so the state must not start there. From any other value it never
    // reaches zero, so seeding happens once.
    if (rng_ == 0) rng_ = 1;
    // xorshift32: the same sequence on every machine.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The upper 24 bits fit a float exactly, so the result runs from 0 to just below 1.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::emitOne() {
    // Returns before any draw, so a refused particle does not advance the random sequence.
    if (static_cast<int32_t>(particles_.size()) >= std::max(maxParticles, 0)) return;
    const Transform& t = transform();
    float len = glm::length(direction);
    // The direction is local and turns with the object; one of nearly no length falls back to the
    // object's up axis.
    Vec3 axis = t.rotation() * (len > 1e-6f ? direction / len : Vec3(0, 1, 0));
    // A direction uniform over the cone's cap.
    float cosMax = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    // Drawing the cosine evenly, not the angle, keeps particles from crowding at the axis. A
    // spread of 60 gives cosMax 0.5, and a draw of 0.5 then gives 0.75, about 41 degrees off the
    // axis.
    float cosTheta = 1.0f - random() * (1.0f - cosMax);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = random() * 2.0f * kPi;
    // The helper must not be near parallel to the axis, or the cross product would have almost no
    // length to normalize.
    Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 u = glm::normalize(glm::cross(axis, helper));
    Vec3 v = glm::cross(axis, u);
    Vec3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
    Particle p;
    p.position = t.position();
    p.velocity = dir * speed;
    // The floor keeps the division in colorOf() away from zero.
    p.lifetime = std::max(lifetime, 0.01f);
    particles_.push_back(p);
}

Vec4 ParticleSystem::colorOf(const Particle& p) const {
    float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return color + (endColor - color) * k;
}

void ParticleSystem::simulate(float dt, PhysicsWorld& world) {
    if (playing_) {
        time_ += dt;
        // Fractions carry over between steps: a rate of 30 at 1/60 s adds 0.5, so a particle comes
        // every second step.
        pending_ += std::max(emissionRate, 0.0f) * dt;
        while (pending_ >= 1.0f) {
            emitOne();
            pending_ -= 1.0f;
        }
        if (time_ >= duration) {
            if (looping && duration > 0) {
                // Keeps the overshoot so that periods do not drift: 2.01 with a duration of 2 goes
                // on at 0.01. Without the check on duration, a looping system of duration 0 would
                // burst at every step.
                time_ -= duration;
                emit(burstCount);
            } else {
                playing_ = false;
            }
        }
    }
    if (particles_.empty()) return;
    // Shared by all particles of this system for the step: an object is told once, however many
    // hit it, while each particle still bounces.
    hitThisStep_.clear();
    Vec3 g = world.gravity() * gravity;
    PhysicsWorld::Impl& w = world.impl();
    ObjectId self = gameObject().id();
    size_t keep = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        // Skipping the copy at the end of the loop is what removes the particle. keep never passes
        // i, so nothing unread is overwritten.
        if (p.age >= p.lifetime) continue;
        if (!p.resting) {
            p.velocity += g * dt;
            Vec3 move = p.velocity * dt;
            float dist = glm::length(move);
            RaycastHit hit;
            // The ray starts a little behind the particle: Bullet misses shapes whose margin
            // the ray starts in, and a falling particle may end a step that close to one.
            constexpr float kBack = 0.06f;
            Vec3 dir = dist > 1e-6f ? move / dist : Vec3(0.0f);
            if (collide && dist > 1e-6f && world.raycast(p.position - dir * kBack, move, dist + kBack, hit)) {
                // The hit lies in the stretch behind the particle; using its own position avoids
                // pulling it back.
                if (hit.distance < kBack) hit.point = p.position;
                ObjectId hitId = hit.object->id();
                if (std::find(hitThisStep_.begin(), hitThisStep_.end(), hitId) == hitThisStep_.end()) {
                    hitThisStep_.push_back(hitId);
                    Notice note;
                    note.kind = Notice::Kind::Particle;
                    note.receiver = hitId;
                    note.other = self;
                    note.point = hit.point;
                    w.notices.push_back(note);
                    // The body's owner hears of the hit too when the collider sits on another
                    // object, as with contacts.
                    if (RigidBody* body = hit.collider->attachedRigidbody()) {
                        GameObject* owner = &body->gameObject();
                        if (owner != hit.object) {
                            note.receiver = owner->id();
                            w.notices.push_back(note);
                        }
                    }
                }
                // Lifted slightly off the surface; the rest of this step's move is dropped.
                p.position = hit.point + hit.normal * 0.01f;
                // Falling at 4 onto flat ground with a bounce of 0.5, it leaves upwards at 2.
                p.velocity = glm::reflect(p.velocity, hit.normal) * std::clamp(bounce, 0.0f, 1.0f);
                // Ends the ever smaller hops. A resting particle casts no more rays and stays in
                // place until its lifetime runs out.
                if (glm::length(p.velocity) < 0.5f) {
                    p.velocity = Vec3(0.0f);
                    p.resting = true;
                }
            } else {
                p.position += move;
            }
        }
        particles_[keep++] = p;
    }
    particles_.resize(keep);
}

}  // namespace bh
