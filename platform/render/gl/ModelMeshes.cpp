// ModelMeshes: vertex buffers with texture coordinates, and mipmapped sRGB textures.
#include "platform/render/gl/ModelMeshes.h"

#include <memory>

namespace bh {

namespace {
// Copies model looks to the GPU on first request and keeps them until destruction. A request
// either finds the look's slot or uploads its parts and any textures not yet made, then appends an
// entry. Looks and textures are both recognised by address, so they must stay in place while this
// cache lives. The GL context must be current for uploads and for destruction.
void uploadModelPart(MeshBuffers& b, const ModelPart& part) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(part.vertices.size() * sizeof(ModelVertex)),
                 part.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(part.indices.size() * sizeof(uint32_t)),
                 part.indices.data(), GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, normal)));
    // The colour is the tint; the instance colour a model is drawn with is white.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, colour)));
    glEnableVertexAttribArray(kTexCoordAttribute);
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, uv)));
    glBindVertexArray(0);
    b.count = static_cast<GLsizei>(part.indices.size());
}

}  // namespace

GLuint uploadTexture(const ModelTexture& t, GLenum internalFormat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are read without padding. This setting is context-wide and stays after the return.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), t.width, t.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, t.rgba.data());
    // Needs level 0 in place; the mipmapped minifying filter below needs the full chain.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

ModelMeshes::~ModelMeshes() {
    for (auto& e : entries_)
        for (Part& p : e->parts) release(p.buffers);
    // Deleted from the map, not through the parts, because several parts can hold the same texture
    // id.
    for (auto& [t, id] : textures_) glDeleteTextures(1, &id);
}

// The returned reference survives later calls: entries sit behind unique_ptr, so growing the
// vector moves only pointers.
const ModelMeshes::Entry& ModelMeshes::get(const ModelLook& look) {
    if (auto it = slots_.find(&look); it != slots_.end()) return *entries_[it->second];
    auto e = std::make_unique<Entry>();
    // The index this entry will get: with two looks stored, the third takes slot 2. The renderer
    // files its batches under it and reads back through at().
    e->slot = entries_.size();
    for (const ModelPart& part : look.parts) {
        // Dropped parts make the entry shorter than look.parts, so indices don't match; use
        // Part::source to get back.
        if (part.indices.empty()) continue;
        Part p;
        uploadModelPart(p.buffers, part);
        p.triangles = static_cast<int>(part.indices.size() / 3);
        p.source = &part;
        // A negative index, no texture list or an index past its end leaves the texture at 0,
        // drawn as untextured.
        if (part.texture >= 0 && look.textures && static_cast<size_t>(part.texture) < look.textures->size()) {
            const ModelTexture& t = (*look.textures)[static_cast<size_t>(part.texture)];
            // A new key starts at 0, a name GL never generates, so 0 means not uploaded yet. Being
            // a reference, the assignment below also fills the map.
            GLuint& id = textures_[&t];
            if (!id) id = uploadTexture(t, GL_SRGB8_ALPHA8);  // sRGB texels: sampled as linear
            p.texture = id;
        }
        e->parts.push_back(p);
    }
    // The slot is read before the move on the next line empties e.
    slots_[&look] = e->slot;
    entries_.push_back(std::move(e));
    return *entries_.back();
}

}  // namespace bh
