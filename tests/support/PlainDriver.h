// A plain driver of the timed levels: follows a level's road by its route markers, for tests and
// benchmarks that need a run driven to its finish the way a player would drive it.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "levels/AI.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

namespace bh::test {

// The centre line of the chosen level's road, in driving order.
inline std::vector<bh::Vec3> levelRoute(bh::GameObject& level) {
    std::vector<bh::Vec3> out;
    for (bh::GameObject* o : level.child(1)->children())
        if (o->name() == "route")
            for (bh::GameObject* p : o->children()) out.push_back(p->transform().position());
    return out;
}

inline bh::GameObject* levelOf(AI& ai, int n) {
    return n == 1 ? ai.l1 : n == 2 ? ai.l2 : n == 3 ? ai.l3 : n == 4 ? ai.l4 : ai.l5;
}

// A plain driver: follows the slab centres a little ahead and eases off before sharp bends,
// until the run ends; frame i lasts frameTime(i). Returns the frames driven; `at` is the
// segment reached.
template <class FrameTime>
int driveRoute(bh::Engine& engine, AI& ai, const std::vector<bh::Vec3>& path, FrameTime frameTime, size_t& at,
               float cruise = 10.0f) {
    bh::GameObject& truck = *ai.car;
    auto* body = truck.getComponent<bh::RigidBody>();
    bh::Input& input = engine.input();
    int frames = 0;
    while (ai.sg && frames < 100 * 60) {
        const bh::Vec3 p = truck.transform().position();
        // The segment the truck is on, then a point some metres further along the line.
        auto along = [&](size_t k) {
            const bh::Vec3 d = path[k + 1] - path[k];
            return glm::dot(p - path[k], d) / glm::dot(d, d);
        };
        while (at + 2 < path.size() && along(at) > 1.0f) ++at;
        float ahead = 9.0f + 0.5f * glm::length(body->velocity());
        size_t k = at;
        bh::Vec3 from = path[k] + (path[k + 1] - path[k]) * std::clamp(along(k), 0.0f, 1.0f);
        bh::Vec3 aim = from;
        while (true) {
            const float left = glm::distance(from, path[k + 1]);
            if (left >= ahead || k + 2 >= path.size()) {
                aim = from + glm::normalize(path[k + 1] - path[k]) * ahead;
                break;
            }
            ahead -= left;
            from = path[++k];
        }
        const bh::Vec3 to = aim - p;
        const bh::Vec3 fwd = truck.transform().forward();
        const bh::Vec3 right = truck.transform().right();
        const float angle = std::atan2(glm::dot(to, right), glm::dot(to, fwd));
        input.setAnalog("Horizontal", std::clamp(angle * 2.5f, -1.0f, 1.0f));
        // Slow down for bends: the change of direction over the next slabs.
        float bend = 0;
        for (size_t j = at; j + 2 < path.size() && j < at + 4; ++j) {
            const bh::Vec3 a = path[j + 1] - path[j], b = path[j + 2] - path[j + 1];
            bend += std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
        }
        const float wanted = bend > 0.6f ? 7.0f : cruise;
        const float speed = glm::length(body->velocity());
        input.setAnalog("Vertical", speed < wanted ? 1.0f : (speed > wanted + 2 ? -0.4f : 0.0f));
        engine.tick(frameTime(frames));
        ++frames;
    }
    input.clearAnalog("Horizontal");
    input.clearAnalog("Vertical");
    return frames;
}

}  // namespace bh::test
