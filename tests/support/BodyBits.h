// The poses of every body of a scene to the bit, for tests that compare two runs exactly.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/data/ReplayFile.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"

namespace bh::test {

// One line a body, in scene order: its object's name, then the raw bits of its world position
// and rotation. Two runs that end the same give equal lists.
inline std::vector<std::string> bodyBits(Engine& engine) {
    std::vector<std::string> out;
    engine.scenes().forEachObject([&](GameObject& o) {
        if (!o.getComponent<RigidBody>()) return;
        Vec3 p = o.transform().position();
        Quat q = o.transform().rotation();
        std::string line = o.name();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) line += " " + std::to_string(floatBits(f));
        out.push_back(line);
    });
    return out;
}

}  // namespace bh::test
