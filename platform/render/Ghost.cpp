// Ghost: copies of a run's looks, posed from its samples.
#include "platform/render/Ghost.h"

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace bh {

BH_REGISTER(Ghost) {
    c.field("run", &Ghost::run)
        .field("time", &Ghost::time)
        .field("duration", &Ghost::duration)
        .field("playing", &Ghost::playing)
        .field("opacity", &Ghost::opacity);
}

namespace {

// Copies every MeshRenderer at or below `source` onto new children of `holder`, posed as they
// stand relative to `source`.
void copyLooks(GameObject& source, GameObject& holder, float opacity) {
    SceneManager& scenes = *services().scenes;
    const Vec3 rootPos = source.transform().position();
    const Quat rootInv = glm::inverse(source.transform().rotation());
    const Vec3 rootScale = source.transform().lossyScale();
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (const auto& c : o.components()) {
            auto* mesh = dynamic_cast<MeshRenderer*>(c.get());
            if (!mesh || !mesh->isActiveAndEnabled()) continue;
            GameObject* look = scenes.createObject("Ghost Look", &holder);
            Transform& t = look->transform();
            t.localPosition = rootInv * (o.transform().position() - rootPos) / rootScale;
            t.localRotation = rootInv * o.transform().rotation();
            t.localScale = o.transform().lossyScale() / rootScale;
            auto* copy = static_cast<MeshRenderer*>(look->addComponent(mesh->classInfo()));
            for (const FieldInfo* f : mesh->classInfo().allFields())
                if (f->get && f->set && f->kind != FieldKind::ComponentRef &&
                    f->kind != FieldKind::ComponentList && f->kind != FieldKind::Object &&
                    f->kind != FieldKind::ObjectList)
                    f->set(*copy, f->get(*mesh));
            copy->color.a *= opacity;
            copy->castShadows = false;
        }
        for (GameObject* child : o.children())
            if (child->activeInHierarchy()) walk(*child);
    };
    walk(source);
}

}  // namespace

void Ghost::show(std::shared_ptr<const Replay> recorded, const std::vector<GameObject*>& sources) {
    SceneManager* scenes = services().scenes;
    if (!scenes) return;
    for (GameObject* child : std::vector<GameObject*>(gameObject().children())) scenes->destroy(child);
    bodies_.clear();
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
            bodies_.resize(i, nullptr);
            bodies_.push_back(holder);
        }
        copyLooks(*sources[i], *holder, opacity);
    }
    pose();
}

void Ghost::update() {
    if (!replay_) return;
    if (playing && services().time) time += services().time->deltaTime;
    pose();
}

void Ghost::pose() {
    BodyPose vehicle = replayPoseAt(*replay_, 0, time);
    transform().setPositionAndRotation(vehicle.position, vehicle.rotation);
    const Quat inv = glm::inverse(vehicle.rotation);
    for (size_t i = 1; i < bodies_.size(); ++i) {
        if (!bodies_[i]) continue;
        BodyPose box = replayPoseAt(*replay_, static_cast<uint32_t>(i), time);
        Transform& t = bodies_[i]->transform();
        t.localPosition = inv * (box.position - vehicle.position);
        t.localRotation = inv * box.rotation;
    }
}

}  // namespace bh
