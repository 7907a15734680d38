// MeshRenderer registration and the primitive names scene files may use.
#include "platform/render/MeshRenderer.h"

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/data/FieldParsers.h"
#include "platform/render/ModelFile.h"

namespace bh {

namespace {
// Checks what a scene file says about a renderer and turns it into something to draw. The two
// registrations run during static initialisation, so that a bad primitive name or an unreadable
// model is reported when a scene loads. The names here stand in the order of the Primitive enum,
// since an index into them is cast to the enum and back.
constexpr std::array<const char*, static_cast<size_t>(Primitive::Count)> kNames = {
    "box", "cylinder", "sphere", "cone", "plane", "wheel"};

// A misspelt primitive would otherwise draw as a box and hide the mistake.
const bool primitiveParser =
    (registerFieldParser("MeshRenderer", "primitive",
                         [](Component& c, const nlohmann::json& v, LoadContext&, std::string& error) {
                             Primitive p;
                             if (!v.is_string() || !parsePrimitive(v.get<std::string>(), p)) {
                                 error = "expected one of box, cylinder, sphere, cone, plane, wheel";
                                 return false;
                             }
                             static_cast<MeshRenderer&>(c).primitive = v.get<std::string>();
                             return true;
                         }),
     true);

// A model is read when its scene loads, so a bad file stops the load like a bad field.
const bool modelCheck =
    (registerComponentCheck("MeshRenderer",
                            [](Component& c, const std::string& root, std::string& error) {
                                auto& m = static_cast<MeshRenderer&>(c);
                                return m.model.empty() || m.loadModel(root, error);
                            }),
     true);
}  // namespace

BH_REGISTER(MeshRenderer) {
    c.field("primitive", &MeshRenderer::primitive)
        .field("model", &MeshRenderer::model)
        .field("node", &MeshRenderer::node)
        .field("color", &MeshRenderer::color)
        .field("size", &MeshRenderer::size)
        .field("offset", &MeshRenderer::offset)
        .field("castShadows", &MeshRenderer::castShadows);
}

bool parsePrimitive(const std::string& name, Primitive& out) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) {
            out = static_cast<Primitive>(i);
            return true;
        }
    return false;
}

const char* primitiveName(Primitive p) {
    return kNames[static_cast<size_t>(p)];
}

// parsePrimitive() leaves its output alone on failure, so an unknown name set from code counts as
// a box.
Primitive MeshRenderer::kind() const {
    Primitive p = Primitive::Box;
    parsePrimitive(primitive, p);
    return p;
}

bool MeshRenderer::loadModel(const std::string& assetsRoot, std::string& error) {
    if (model.empty()) {
        look_.reset();
        return true;
    }
    // A failed read also drops the look held before, as null is assigned first and reported after.
    look_ = findModelLook(assetsRoot, model, node, error);
    return look_ != nullptr;
}

Mat4 MeshRenderer::modelMatrix() const {
    // Points are scaled by size first, then moved by offset, then taken to the world, so size does
    // not stretch the offset: x 0.5 with size 2 and offset 1 becomes 2 before the world matrix.
    Mat4 m = transform().worldMatrix();
    m = glm::translate(m, offset);
    return glm::scale(m, size);
}

}  // namespace bh
