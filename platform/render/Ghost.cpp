// Ghost: copies of a run's looks, posed from its samples.
#include "platform/render/Ghost.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace bh {

// Shows a recorded run as a faded copy of live objects. A call to show() throws away the earlier
// children, copies the sources' renderers onto new ones and works out from the replay how far the
// wheels rolled and how they steered. From then on update() moves the time forward and pose()
// places the ghost, its boxes and its wheels from the replay and those tables alone. While no
// replay is set, update() does nothing.
BH_REGISTER(Ghost) {
    c.field("run", &Ghost::run)
        .field("time", &Ghost::time)
        .field("duration", &Ghost::duration)
        .field("playing", &Ghost::playing)
        .field("opacity", &Ghost::opacity);
}

namespace {

// Copies every MeshRenderer at or below `source` onto new children of `holder`, posed as they
// stand relative to `source`; the objects in `skip` and what is below them are left out.
void copyLooks(GameObject& source, GameObject& holder, float opacity,
               const std::vector<GameObject*>& skip = {}) {
    // The source's own pose is taken out of each copy, so the holder can be posed freely
    // afterwards. The holder must not lie below the source, or the walk would meet the children it
    // is adding.
    SceneManager& scenes = *services().scenes;
    const Vec3 rootPos = source.transform().position();
    const Quat rootInv = glm::inverse(source.transform().rotation());
    const Vec3 rootScale = source.transform().lossyScale();
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (const auto& c : o.components()) {
            auto* mesh = dynamic_cast<MeshRenderer*>(c.get());
            // A renderer that is off gets no copy, but the walk still goes on to its object's
            // children.
            if (!mesh || !mesh->isActiveAndEnabled()) continue;
            GameObject* look = scenes.createObject("Ghost Look", &holder);
            Transform& t = look->transform();
            // The offset is turned into the source's axes before the scale is divided out: with an
            // unrotated source at x 10 scaled by 2, a renderer at x 14 gets a local x of (14 - 10)
            // / 2 = 2.
            t.localPosition = rootInv * (o.transform().position() - rootPos) / rootScale;
            t.localRotation = rootInv * o.transform().rotation();
            t.localScale = o.transform().lossyScale() / rootScale;
            auto* copy = static_cast<MeshRenderer*>(look->addComponent(mesh->classInfo()));
            // References to components and objects are left out, as they would tie the copy to the
            // live source.
            for (const FieldInfo* f : mesh->classInfo().allFields())
                if (f->get && f->set && f->kind != FieldKind::ComponentRef &&
                    f->kind != FieldKind::ComponentList && f->kind != FieldKind::Object &&
                    f->kind != FieldKind::ObjectList)
                    f->set(*copy, f->get(*mesh));
            copy->shareLook(*mesh);
            // This has to follow the field copy, which would overwrite it. An already translucent
            // look stays so in proportion: alpha 0.5 at opacity 0.35 becomes 0.175.
            copy->color.a *= opacity;
            copy->castShadows = false;
        }
        for (GameObject* child : o.children())
            if (child->activeInHierarchy() && std::find(skip.begin(), skip.end(), child) == skip.end())
                walk(*child);
    };
    walk(source);
}

}  // namespace

void Ghost::show(std::shared_ptr<const Replay> recorded, const std::vector<GameObject*>& sources,
                 const GhostWheels& wheels) {
    SceneManager* scenes = services().scenes;
    if (!scenes) return;
    for (GameObject* child : std::vector<GameObject*>(gameObject().children())) scenes->destroy(child);
    bodies_.clear();
    wheels_.clear();
    rolled_.clear();
    steerAngle_.clear();
    replay_ = std::move(recorded);
    time = 0;
    this->run = replay_ ? replay_->level : "";
    duration = replay_ ? replay_->finishTime : 0;
    if (!replay_) return;
    for (size_t i = 0; i < sources.size() && i < replay_->bodies; ++i) {
        if (!sources[i]) continue;
        // The vehicle's looks hang on the ghost itself; each box gets a child of its own.
        GameObject* holder = &gameObject();
        if (i > 0) {
            holder = scenes->createObject("Ghost Cargo", &gameObject());
            // A slot's number is the body's number in the replay, so a missing source keeps an
            // empty slot. If source 1 is null, the resize for source 2 fills slots 0 and 1 with
            // null and the holder lands in slot 2.
            bodies_.resize(i, nullptr);
            bodies_.push_back(holder);
        }
        if (i > 0) {
            copyLooks(*sources[i], *holder, opacity);
            continue;
        }
        // The wheels are left out here because showWheels() copies them onto holders that turn;
        // otherwise a second, still set would show.
        copyLooks(*sources[0], *holder, opacity, wheels.wheels);
        showWheels(*sources[0], wheels);
    }
    pose();
}

void Ghost::showWheels(GameObject& vehicle, const GhostWheels& wheels) {
    SceneManager& scenes = *services().scenes;
    const Vec3 rootPos = vehicle.transform().position();
    const Quat rootInv = glm::inverse(vehicle.transform().rotation());
    const Vec3 rootScale = vehicle.transform().lossyScale();
    for (size_t i = 0; i < wheels.wheels.size(); ++i) {
        GameObject* w = wheels.wheels[i];
        if (!w || !w->activeInHierarchy()) continue;
        // A holder at the wheel's centre, turned as the wheel stands: its looks keep their
        // place on it, and the holder rolls about its axle and steers about the vehicle's up.
        GameObject* holder = scenes.createObject("Ghost Wheel", &gameObject());
        Transform& t = holder->transform();
        t.localPosition = rootInv * (w->transform().position() - rootPos) / rootScale;
        t.localRotation = rootInv * w->transform().rotation();
        // copyLooks() divides the wheel's scale out of its looks, and the holder puts it back
        // relative to the vehicle.
        t.localScale = w->transform().lossyScale() / rootScale;
        const bool steers = std::find(wheels.steering.begin(), wheels.steering.end(),
                                      static_cast<int32_t>(i)) != wheels.steering.end();
        wheels_.push_back({holder, t.localRotation, steers});
        copyLooks(*w, *holder, opacity);
    }
    if (wheels_.empty()) return;
    wheelRadius_ = wheels.radius > 0 ? wheels.radius : 0.45f;
    // How far the vehicle rolled, sample by sample: the way it went along its own heading, so
    // that backing up turns the wheels back.
    const size_t n = replay_->samples();
    rolled_.assign(n, 0.0f);
    for (size_t k = 1; k < n; ++k) {
        const BodyPose& a = replay_->pose(k - 1, 0);
        const BodyPose& b = replay_->pose(k, 0);
        // Only movement along the heading counts: facing +Z, a move of (1, 0, 3) adds 3 metres and
        // sideways slip adds nothing.
        rolled_[k] = rolled_[k - 1] + glm::dot(b.position - a.position, a.rotation * Vec3(0, 0, 1));
    }
    // The steering wheels follow the recorded steering as the vehicle's do: at a finite rate.
    const float dt = replay_->stepSeconds;
    // Steering is kept as a fraction of full lock, so the rate is too: 150 degrees a second, a
    // lock of 30 and steps of 0.02 s allow 150 / 30 * 0.02 = 0.1 a step.
    const float rate =
        wheels.maxSteerDegrees > 0 ? wheels.steerDegreesPerSecond / wheels.maxSteerDegrees * dt : 1.0f;
    float steering = 0;
    steerAngle_.reserve(replay_->steps.size() + 1);
    // Entry k is the angle after k steps, so the table starts straight ahead and is one longer
    // than the steps.
    steerAngle_.push_back(0.0f);
    for (const RunStep& s : replay_->steps) {
        steering += std::clamp(s.steer - steering, -rate, rate);
        steerAngle_.push_back(steering * glm::radians(wheels.maxSteerDegrees));
    }
}

void Ghost::update() {
    if (!replay_) return;
    if (playing && services().time) time += services().time->deltaTime;
    pose();
}

void Ghost::pose() {
    BodyPose vehicle = replayPoseAt(*replay_, 0, time);
    transform().setPositionAndRotation(vehicle.position, vehicle.rotation);
    // Boxes are children of the ghost, so their world poses from the replay are brought into the
    // vehicle's frame.
    const Quat inv = glm::inverse(vehicle.rotation);
    poseWheels();
    for (size_t i = 1; i < bodies_.size(); ++i) {
        if (!bodies_[i]) continue;
        BodyPose box = replayPoseAt(*replay_, static_cast<uint32_t>(i), time);
        Transform& t = bodies_[i]->transform();
        t.localPosition = inv * (box.position - vehicle.position);
        t.localRotation = inv * box.rotation;
    }
}

void Ghost::poseWheels() {
    if (wheels_.empty() || rolled_.empty()) return;
    const float sampleSeconds = replay_->stepSeconds * static_cast<float>(replay_->poseEvery);
    const float at = sampleSeconds > 0 ? std::max(0.0f, time) / sampleSeconds : 0.0f;
    float metres = rolled_.back();
    // The strict comparison keeps k + 1 inside the table; later times hold the last value. At 0.1
    // s a sample, time 0.25 gives 2.5, halfway between samples 2 and 3.
    if (at < static_cast<float>(rolled_.size() - 1)) {
        const size_t k = static_cast<size_t>(at);
        metres = rolled_[k] + (rolled_[k + 1] - rolled_[k]) * (at - static_cast<float>(k));
    }
    const Quat spin = glm::angleAxis(metres / wheelRadius_, Vec3(1, 0, 0));
    const size_t step =
        std::min(steerAngle_.size() - 1, static_cast<size_t>(std::max(0.0f, time) / replay_->stepSeconds));
    const Quat steer = glm::angleAxis(steerAngle_[step], Vec3(0, 1, 0));
    for (const Wheel& w : wheels_) {
        if (!w.holder) continue;
        // Read from the right: the resting turn, then the roll about the vehicle's X, then the
        // steering about its Y. Steering comes last so that the axle swings with the wheel.
        w.holder->transform().localRotation = (w.steers ? steer * spin : spin) * w.rest;
    }
}

}  // namespace bh
