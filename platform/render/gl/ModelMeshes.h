// ModelMeshes: the GPU copies of the model looks the scene draws, made the first time a look is
// drawn and kept for the renderer's life (a look read from a file lives as long as the process).
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/render/ModelFile.h"
#include "platform/render/gl/GlMesh.h"

namespace bh {

// A decoded picture as a repeating, mipmapped GL texture, its texels taken as `internalFormat`
// (GL_SRGB8_ALPHA8 for colours authored in sRGB, GL_RGBA8 for values used as they are).
GLuint uploadTexture(const ModelTexture& t, GLenum internalFormat);

// Where a model vertex's texture coordinates go (0..2 are position, normal and tint as for
// every mesh, 3..10 the instance).
inline constexpr GLuint kTexCoordAttribute = 11;

class ModelMeshes {
public:
    struct Part {
        MeshBuffers buffers;
        GLuint texture = 0;  // 0: untextured
        int triangles = 0;
        const ModelPart* source = nullptr;
    };
    struct Entry {
        std::vector<Part> parts;
        size_t slot = 0;  // 0, 1, 2... in the order looks were first drawn
    };

    ModelMeshes() = default;
    ~ModelMeshes();
    ModelMeshes(const ModelMeshes&) = delete;
    ModelMeshes& operator=(const ModelMeshes&) = delete;

    const Entry& get(const ModelLook& look);
    size_t count() const { return entries_.size(); }
    const Entry& at(size_t slot) const { return *entries_[slot]; }

private:
    std::unordered_map<const ModelLook*, size_t> slots_;
    std::vector<std::unique_ptr<Entry>> entries_;
    // By texture list and index: every look of one file shares its textures.
    std::unordered_map<const ModelTexture*, GLuint> textures_;
};

}  // namespace bh
