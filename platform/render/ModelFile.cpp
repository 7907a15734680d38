// ModelFile: tinygltf parses; every accessor is read here with its bounds checked, since a
// damaged file must be an error and never a read outside its buffers.
#include "platform/render/ModelFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>  // tinygltf's writers need it, though nothing here writes
#include <glm/gtc/matrix_inverse.hpp>
#include <map>
#include <mutex>
#include <set>

// The file's images are handed to the loader below (stb_image, PNG only) instead of tinygltf's
// own image code; nothing is read from the file system by tinygltf.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// A damaged header could otherwise ask for gigabytes; the game's textures are far smaller.
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>

#include "platform/core/JsonRead.h"

namespace bh {

namespace {

// Turns a binary glTF file into a flat look: triangles grouped by texture, with node transforms
// and material colours baked into the vertices. readGlb() parses and decodes the images,
// texturesOf() takes the pixels, flatten() walks the nodes through Flattener, and coarseLook()
// derives a lighter copy. AccessorReader stands between the file's buffers and the mesh code, so
// sizes and indices are checked before use. findModelLook() adds two caches under one lock, parsed
// files and finished looks, while parseModel() does the same work without them.
constexpr size_t kMaxFileBytes = 32u << 20;
constexpr int kMaxNodeDepth = 64;
constexpr const char* kWheelPrefix = "wheel_";

// `model` is the file being read: its buffers and views are in place when images are read, and
// tinygltf hands an image's view over without checking that the view lies inside its buffer.
bool decodeImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* model) {
    const auto* m = static_cast<const tinygltf::Model*>(model);
    if (image->bufferView >= 0) {
        const size_t at = static_cast<size_t>(image->bufferView);
        const tinygltf::BufferView* view = at < m->bufferViews.size() ? &m->bufferViews[at] : nullptr;
        const tinygltf::Buffer* buffer =
            view && view->buffer >= 0 && static_cast<size_t>(view->buffer) < m->buffers.size()
                ? &m->buffers[static_cast<size_t>(view->buffer)]
                : nullptr;
        // The length is compared with what is left after the offset, because adding the two could
        // wrap. In a buffer of 100 bytes, offset 90 leaves 10, so a length of 20 is refused.
        if (!buffer || view->byteOffset > buffer->data.size() ||
            view->byteLength > buffer->data.size() - view->byteOffset) {
            if (err) *err += "image '" + image->name + "' runs past its buffer";
            return false;
        }
    }
    if (size <= 0) {
        if (err) *err += "image '" + image->name + "' is empty";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the PNG holds, so the buffer is always
    // width * height * 4 bytes. The count written to `channels` is the file's own and must not be
    // used for sizes.
    stbi_uc* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4);
    if (!pixels) {
        if (err)
            *err +=
                "image '" + image->name + "' is not a PNG the game can read (" + stbi_failure_reason() + ")";
        return false;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The pixels are copied into the image because stb_image owns its buffer, which has to be
    // released with its own call. texturesOf() later accepts only the four channels of 8 bits set
    // here.
    image->image.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

// Reads `components` numbers per element of an accessor as floats (normalised integers mapped
// to 0..1), or fails naming what is wrong.
class AccessorReader {
public:
    AccessorReader(const tinygltf::Model& m, std::string& error) : m_(m), error_(error) {}

    // Fills `out` with the numbers packed element after element, whatever the stride in the file.
    // count() and components() describe the last successful call only, so a caller has to save
    // them before reading the next attribute.
    bool floats(int index, int components, std::vector<float>& out, const char* what) {
        const tinygltf::Accessor* a = find(index, what);
        if (!a) return false;
        int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a->type));
        // Asking for 2 or 3 components takes exactly that many, since callers step through the
        // result with a fixed width. Three-component and four-component colours therefore need
        // separate calls.
        if (have < components || have > 4 || (components == 3 && have != 3) || (components == 2 && have != 2))
            return fail(std::string(what) + " has " + std::to_string(have) + " components a vertex");
        const uint8_t* base = nullptr;
        size_t stride = 0;
        if (!locate(*a, have, base, stride, what)) return false;
        out.resize(a->count * static_cast<size_t>(have));
        for (size_t i = 0; i < a->count; ++i)
            for (int c = 0; c < have; ++c) {
                // Elements may be interleaved with other attributes, so the stride moves between
                // elements and the component size within one. With a stride of 32 and floats,
                // component 1 of element 2 lies at 2 * 32 + 1 * 4 = 68.
                const uint8_t* p =
                    base + i * stride + static_cast<size_t>(c) * componentSize(a->componentType);
                float v = 0;
                switch (a->componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT:
                        // Copying the bytes avoids reading a float through a pointer that may not
                        // be aligned for it.
                        std::memcpy(&v, p, 4);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        v = static_cast<float>(*p) / 255.0f;
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t s;
                        std::memcpy(&s, p, 2);
                        v = static_cast<float>(s) / 65535.0f;
                        break;
                    }
                    default:
                        return fail(std::string(what) + " has a component type the game does not read");
                }
                // A NaN or an infinity would spread into the bounds and into the grid cells of
                // coarseLook(), where it is converted to an integer.
                if (!std::isfinite(v)) return fail(std::string(what) + " holds a number that is not finite");
                out[i * static_cast<size_t>(have) + static_cast<size_t>(c)] = v;
            }
        count_ = a->count;
        have_ = have;
        return true;
    }

    bool indices(int index, size_t vertexCount, std::vector<uint32_t>& out) {
        const tinygltf::Accessor* a = find(index, "indices");
        if (!a) return false;
        if (a->type != TINYGLTF_TYPE_SCALAR) return fail("indices are not scalars");
        const uint8_t* base = nullptr;
        size_t stride = 0;
        if (!locate(*a, 1, base, stride, "indices")) return false;
        out.resize(a->count);
        for (size_t i = 0; i < a->count; ++i) {
            const uint8_t* p = base + i * stride;
            uint32_t v = 0;
            switch (a->componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = *p;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, p, 2);
                    v = s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                    std::memcpy(&v, p, 4);
                    break;
                default:
                    return fail("indices are not unsigned integers");
            }
            // The mesh code uses these values as offsets into the vertices it has just read, so
            // each is checked before it is stored. With 24 vertices the highest index accepted is
            // 23.
            if (v >= vertexCount) return fail("an index points past the vertices");
            out[i] = v;
        }
        return true;
    }

    size_t count() const { return count_; }
    int components() const { return have_; }

private:
    const tinygltf::Accessor* find(int index, const char* what) {
        if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size())
            return fail(std::string(what) + " names an accessor that is not there"), nullptr;
        const tinygltf::Accessor& a = m_.accessors[static_cast<size_t>(index)];
        // Sparse accessors keep replacement values outside the plain buffer view that locate()
        // resolves, so reading them as ordinary ones would give wrong numbers.
        if (a.sparse.isSparse) return fail(std::string(what) + " is a sparse accessor"), nullptr;
        return &a;
    }
    static size_t componentSize(int type) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_BYTE:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return 1;
            case TINYGLTF_COMPONENT_TYPE_SHORT:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return 2;
            case TINYGLTF_COMPONENT_TYPE_INT:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return 4;
            default:
                // Zero marks an unknown type. locate() refuses it before the size is used for a
                // stride or an offset.
                return 0;
        }
    }
    // Where the first element starts and how far apart elements are, with every element inside
    // both the buffer view and the buffer.
    bool locate(const tinygltf::Accessor& a, int components, const uint8_t*& base, size_t& stride,
                const char* what) {
        size_t size = componentSize(a.componentType);
        if (size == 0) return fail(std::string(what) + " has an unknown component type");
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
            return fail(std::string(what) + " has no buffer view");
        const tinygltf::BufferView& v = m_.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
            return fail(std::string(what) + " names a buffer that is not there");
        const tinygltf::Buffer& b = m_.buffers[static_cast<size_t>(v.buffer)];
        size_t element = size * static_cast<size_t>(components);
        // A stride of 0 in the file means that the elements are packed one after another.
        stride = v.byteStride ? v.byteStride : element;
        if (stride < element) return fail(std::string(what) + " has elements closer than their size");
        if (v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset)
            return fail(std::string(what) + "'s buffer view runs past its buffer");
        // An empty accessor returns before the range check, where count - 1 would wrap around to a
        // huge number. Its base is never read, as the callers loop zero times.
        if (a.count == 0) {
            base = b.data.data();
            return true;
        }
        // The division bounds the count first, so that the product in the second test cannot
        // overflow. The last element needs only its own size, not a full stride. With a view of
        // 100 bytes, offset 4 and elements of 12, a count of 8 ends at 4 + 84 + 12 = 100 and fits;
        // a count of 9 passes the first test, ends at 112 and fails the second.
        if (a.byteOffset > v.byteLength || a.count > (v.byteLength - a.byteOffset) / stride + 1 ||
            a.byteOffset + (a.count - 1) * stride + element > v.byteLength)
            return fail(std::string(what) + " runs past its buffer view");
        base = b.data.data() + v.byteOffset + a.byteOffset;
        return true;
    }
    bool fail(const std::string& message) {
        error_ = message;
        return false;
    }

    const tinygltf::Model& m_;
    std::string& error_;
    size_t count_ = 0;
    int have_ = 0;
};

// A node carries either a full matrix or separate parts. The matrix is stored column by column, as
// glm indexes it. The parts multiply as translation * rotation * scale, so a point is scaled first
// and moved last, and a part that is absent counts as identity.
Mat4 localMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                m[c][r] = static_cast<float>(n.matrix[static_cast<size_t>(c * 4 + r)]);
        return m;
    }
    Mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                   static_cast<float>(n.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while the constructor takes w first, hence element 3
    // in front.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                 static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3)
        m = glm::scale(m, Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                               static_cast<float>(n.scale[2])));
    return m;
}

// Walks a node tree depth first and appends its meshes to one ModelLook. The walk stops at the
// first failure with the reason in the error string, and the half-filled look must then be thrown
// away.
class Flattener {
public:
    Flattener(const tinygltf::Model& m, ModelLook& out, std::string& error)
        : m_(m), out_(out), error_(error) {}

    bool node(int index, const Mat4& parent, bool skipWheels, int depth) {
        if (index < 0 || static_cast<size_t>(index) >= m_.nodes.size())
            return fail("a node's child is not a node of the file");
        // visiting_ holds the nodes on the path from the root to here, so a failed insert means
        // that a node is its own ancestor. Nodes are erased on the way out, which lets two
        // branches share one. The root has depth 0, so depth 64 still passes and 65 fails.
        if (depth > kMaxNodeDepth || !visiting_.insert(index).second)
            return fail("the node tree loops or is deeper than " + std::to_string(kMaxNodeDepth));
        const tinygltf::Node& n = m_.nodes[static_cast<size_t>(index)];
        // The match is on the start of the name, and the whole subtree goes with the node:
        // "wheel_left" and its children are skipped, "spare_wheel" is drawn. Skipped nodes can
        // still be asked for by name.
        if (skipWheels && n.name.rfind(kWheelPrefix, 0) == 0) {
            visiting_.erase(index);
            return true;
        }
        // A node asked for by name drops its own transform, so its mesh comes out around the
        // node's own origin instead of its place in the file. Its children keep their transforms
        // relative to it.
        Mat4 world = depth == 0 && !keepRootTransform_ ? parent : parent * localMatrix(n);
        if (n.mesh >= 0 && !mesh(n.mesh, world)) return false;
        for (int child : n.children)
            if (!node(child, world, skipWheels, depth + 1)) return false;
        visiting_.erase(index);
        return true;
    }
    void keepRootTransform(bool keep) { keepRootTransform_ = keep; }

private:
    // There is one part per image, with -1 for untextured triangles; material colours go into the
    // vertices, so they need no parts of their own. The reference points into a vector and lasts
    // only until the next part is added.
    ModelPart& partFor(int texture) {
        for (ModelPart& p : out_.parts)
            if (p.texture == texture) return p;
        out_.parts.push_back({});
        out_.parts.back().texture = texture;
        return out_.parts.back();
    }

    bool mesh(int index, const Mat4& world) {
        if (static_cast<size_t>(index) >= m_.meshes.size())
            return fail("a node names a mesh that is not there");
        // Under uneven scaling the plain matrix would tilt normals off their surface; the inverse
        // transpose keeps them perpendicular.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(world));
        // The file's frame to the game's is a mirror (x negated); with a mirrored node as well
        // the two cancel and the winding stays.
        const bool reverse = glm::determinant(glm::mat3(world)) > 0.0f;
        AccessorReader read(m_, error_);
        for (const tinygltf::Primitive& prim : m_.meshes[static_cast<size_t>(index)].primitives) {
            // A mode of -1 means the file gave none, which glTF defines as triangles.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
                return fail("a mesh is drawn in mode " + std::to_string(prim.mode) + ", not as triangles");
            auto attribute = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            std::vector<float> pos, nor, uv, col;
            if (!read.floats(attribute("POSITION"), 3, pos, "POSITION")) return false;
            // Saved at once, because each later read overwrites count(). The other attributes must
            // match it, since the vertex loop below indexes them all with the same i.
            const size_t n = read.count();
            if (!read.floats(attribute("NORMAL"), 3, nor, "NORMAL")) return false;
            if (read.count() != n) return fail("NORMAL and POSITION differ in count");
            Vec4 factor(1.0f);
            int texture = -1;
            if (prim.material >= 0) {
                if (static_cast<size_t>(prim.material) >= m_.materials.size())
                    return fail("a mesh names a material that is not there");
                const tinygltf::PbrMetallicRoughness& pbr =
                    m_.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness;
                if (pbr.baseColorFactor.size() == 4)
                    for (int c = 0; c < 4; ++c)
                        factor[c] = static_cast<float>(pbr.baseColorFactor[static_cast<size_t>(c)]);
                if (pbr.baseColorTexture.index >= 0) {
                    size_t t = static_cast<size_t>(pbr.baseColorTexture.index);
                    if (t >= m_.textures.size() || m_.textures[t].source < 0 ||
                        static_cast<size_t>(m_.textures[t].source) >= m_.images.size())
                        return fail("a material names a texture that is not there");
                    // The part is keyed by image, not by texture, so two textures that use the
                    // same image end up in one part. The number also indexes the list made by
                    // texturesOf().
                    texture = m_.textures[t].source;
                    if (pbr.baseColorTexture.texCoord != 0)
                        return fail("a texture reads other coordinates than TEXCOORD_0");
                }
            }
            // Coordinates are required and read only for a textured material; otherwise the
            // vertices keep (0, 0).
            if (texture >= 0) {
                if (!read.floats(attribute("TEXCOORD_0"), 2, uv, "TEXCOORD_0")) return false;
                if (read.count() != n) return fail("TEXCOORD_0 and POSITION differ in count");
            }
            int colours = 0;
            if (attribute("COLOR_0") >= 0) {
                // Colours may have three or four components, so the second width is tried when the
                // first fails. components() then tells the vertex loop which one was read.
                if (!read.floats(attribute("COLOR_0"), 3, col, "COLOR_0") &&
                    !read.floats(attribute("COLOR_0"), 4, col, "COLOR_0"))
                    return false;
                if (read.count() != n) return fail("COLOR_0 and POSITION differ in count");
                colours = read.components();
            }
            std::vector<uint32_t> idx;
            if (prim.indices >= 0) {
                if (!read.indices(prim.indices, n, idx)) return false;
            } else {
                idx.resize(n);
                // Without indices the vertices form triangles in the order they are stored: 0, 1,
                // 2, then 3, 4, 5.
                for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
            }
            if (idx.size() % 3 != 0) return fail("a mesh's indices are not whole triangles");
            ModelPart& part = partFor(texture);
            // The file's indices count from this primitive's first vertex, while the part may
            // already hold others. If it holds 24, index 5 becomes 29. This has to be taken before
            // the vertices are appended.
            const auto first = static_cast<uint32_t>(part.vertices.size());
            // Part indices are 32 bits wide, and this limit keeps `first` plus an index from
            // wrapping.
            if (part.vertices.size() + n > UINT32_MAX / 2) return fail("a mesh is too large");
            for (size_t i = 0; i < n; ++i) {
                Vec3 p = Vec3(world * Vec4(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], 1.0f));
                Vec3 q = normalMatrix * Vec3(nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]);
                float len = glm::length(q);
                // A normal of nearly no length cannot be normalised without dividing by about
                // zero, so it points up instead.
                q = len > 1e-12f ? q / len : Vec3(0, 1, 0);
                // The mirror comes after the node's transform, so transforms are worked out in the
                // file's own frame and only the result changes sides. Positions and normals must
                // flip together.
                ModelVertex v{Vec3(-p.x, p.y, p.z), Vec3(-q.x, q.y, q.z), Vec2(0), factor};
                if (!uv.empty()) v.uv = Vec2(uv[i * 2], uv[i * 2 + 1]);
                if (colours == 3) v.colour *= Vec4(col[i * 3], col[i * 3 + 1], col[i * 3 + 2], 1.0f);
                if (colours == 4)
                    v.colour *= Vec4(col[i * 4], col[i * 4 + 1], col[i * 4 + 2], col[i * 4 + 3]);
                part.vertices.push_back(v);
            }
            for (size_t t = 0; t < idx.size(); t += 3) {
                uint32_t a = first + idx[t], b = first + idx[t + 1], c = first + idx[t + 2];
                // Mirroring turns a triangle's front to its back; swapping two corners, (0, 1, 2)
                // to (0, 2, 1), turns it round again.
                if (reverse) std::swap(b, c);
                part.indices.insert(part.indices.end(), {a, b, c});
            }
            out_.triangles += static_cast<int>(idx.size() / 3);
        }
        return true;
    }
    bool fail(const std::string& message) {
        error_ = message;
        return false;
    }

    const tinygltf::Model& m_;
    ModelLook& out_;
    std::string& error_;
    std::set<int> visiting_;
    bool keepRootTransform_ = true;
};

// The centre is the middle of the bounding box, and the radius reaches the farthest vertex from
// it. For a cube with corners (-1, 0, -1) and (1, 2, 1) the centre is (0, 1, 0) and the radius the
// root of 3, about 1.73.
void bound(ModelLook& look) {
    Vec3 lo(1e30f), hi(-1e30f);
    for (const ModelPart& p : look.parts)
        for (const ModelVertex& v : p.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    // With no vertices, lo is still above hi, and the look keeps the centre and radius it came
    // with.
    if (lo.x > hi.x) return;
    look.centre = (lo + hi) * 0.5f;
    float r2 = 0;
    for (const ModelPart& p : look.parts)
        for (const ModelVertex& v : p.vertices)
            r2 = std::max(r2, glm::dot(v.position - look.centre, v.position - look.centre));
    look.radius = std::sqrt(r2);
}

// Vertex clustering: every vertex moves to the average of the vertices in its grid cell, and
// the triangles left with a corner in one cell twice go. Cheap, and shapes seen small or as a
// shadow lose little by it.
std::shared_ptr<const ModelLook> coarseLook(const ModelLook& look) {
    if (look.radius <= 0.0f || look.triangles < 64) return nullptr;
    // Cells are a tenth of the radius, about twenty across the model whatever its size: a radius
    // of 2 m gives cells of 0.2 m.
    const float cell = look.radius / 10.0f;
    auto coarse = std::make_shared<ModelLook>();
    coarse->textures = look.textures;
    for (const ModelPart& part : look.parts) {
        ModelPart out;
        out.texture = part.texture;
        // The grid starts anew for each part, so vertices with different textures are never
        // merged.
        std::map<std::array<int, 3>, uint32_t> cells;
        std::vector<int> counts;
        std::vector<uint32_t> remap(part.vertices.size());
        for (size_t i = 0; i < part.vertices.size(); ++i) {
            const ModelVertex& v = part.vertices[i];
            // Rounding down keeps the cells equal in size around zero. A plain cast would put -0.5
            // and 0.5 in the same cell.
            std::array<int, 3> key{static_cast<int>(std::floor(v.position.x / cell)),
                                   static_cast<int>(std::floor(v.position.y / cell)),
                                   static_cast<int>(std::floor(v.position.z / cell))};
            // The proposed index is stored only when the cell is new; otherwise the entry found
            // gives the index of the vertex already there.
            auto [it, fresh] = cells.try_emplace(key, static_cast<uint32_t>(out.vertices.size()));
            if (fresh) {
                out.vertices.push_back({Vec3(0), Vec3(0), Vec2(0), Vec4(0)});
                counts.push_back(0);
            }
            ModelVertex& o = out.vertices[it->second];
            o.position += v.position, o.normal += v.normal, o.uv += v.uv, o.colour += v.colour;
            ++counts[it->second];
            remap[i] = it->second;
        }
        for (size_t i = 0; i < out.vertices.size(); ++i) {
            ModelVertex& o = out.vertices[i];
            const float n = static_cast<float>(counts[i]);
            o.position /= n, o.uv /= n, o.colour /= n;
            const float len = glm::length(o.normal);
            // The sum is normalised rather than divided by the count, since an average of unit
            // vectors is shorter than one. Opposite normals, as on a thin sheet, can cancel out
            // and then give up.
            o.normal = len > 1e-6f ? o.normal / len : Vec3(0, 1, 0);
        }
        for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
            uint32_t a = remap[part.indices[t]], b = remap[part.indices[t + 1]],
                     c = remap[part.indices[t + 2]];
            if (a == b || b == c || a == c) continue;
            out.indices.insert(out.indices.end(), {a, b, c});
        }
        coarse->triangles += static_cast<int>(out.indices.size() / 3);
        if (!out.indices.empty()) coarse->parts.push_back(std::move(out));
    }
    // Not worth a second copy unless it draws well under the triangles.
    if (coarse->triangles * 3 > look.triangles * 2) return nullptr;
    // The full look's bounds still hold here, because an average of points inside a sphere lies
    // inside it too.
    coarse->centre = look.centre;
    coarse->radius = look.radius;
    return coarse;
}

bool readGlb(const uint8_t* data, size_t size, tinygltf::Model& model, std::string& error) {
    tinygltf::TinyGLTF gltf;
    // The loader gets the same model that is being filled, because decodeImage() looks up the
    // image's view and buffer in it.
    gltf.SetImageLoader(decodeImage, &model);
    std::string err, warn;
    // Checked before parsing, which also keeps the cast to unsigned int below from cutting the
    // size.
    if (size > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return false;
    }
    if (!gltf.LoadBinaryFromMemory(&model, &err, &warn, data, static_cast<unsigned int>(size), "")) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        error =
            "not a binary glTF the game can read: " + (err.empty() ? std::string("no reason given") : err);
        return false;
    }
    return true;
}

std::shared_ptr<std::vector<ModelTexture>> texturesOf(const tinygltf::Model& model) {
    auto textures = std::make_shared<std::vector<ModelTexture>>();
    for (const tinygltf::Image& image : model.images) {
        ModelTexture t;
        if (image.component == 4 && image.bits == 8 &&
            image.image.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
            t.width = image.width;
            t.height = image.height;
            t.rgba = image.image;
        }
        // An image without usable pixels still gets an empty entry, so that the positions here
        // keep matching the image numbers stored in the parts. flatten() fails only if a part
        // draws with such an entry.
        textures->push_back(std::move(t));
    }
    return textures;
}

bool flatten(const tinygltf::Model& model, const std::vector<ModelTexture>& textures, const std::string& node,
             ModelLook& out, std::string& error) {
    out = {};
    Flattener flat(model, out, error);
    if (node.empty()) {
        // A file that names no default scene is read from its first one.
        int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
        if (model.scenes.empty()) {
            error = "the file has no scene";
            return false;
        }
        if (static_cast<size_t>(scene) >= model.scenes.size()) {
            error = "the file's scene is not there";
            return false;
        }
        for (int root : model.scenes[static_cast<size_t>(scene)].nodes)
            if (!flat.node(root, Mat4(1.0f), true, 0)) return false;
    } else {
        int found = -1;
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (model.nodes[i].name == node) {
                // The search runs through all nodes instead of stopping at the first match, so
                // that an ambiguous name is an error and does not depend on the order in the file.
                if (found >= 0) {
                    error = "two nodes are named '" + node + "'";
                    return false;
                }
                found = static_cast<int>(i);
            }
        if (found < 0) {
            error = "no node named '" + node + "'";
            return false;
        }
        flat.keepRootTransform(false);
        // Wheels are not skipped here, since the node asked for may be a wheel itself.
        if (!flat.node(found, Mat4(1.0f), false, 0)) return false;
    }
    for (const ModelPart& p : out.parts)
        if (p.texture >= 0 && (static_cast<size_t>(p.texture) >= textures.size() ||
                               textures[static_cast<size_t>(p.texture)].rgba.empty())) {
            error = "a texture's image holds no pixels";
            return false;
        }
    bound(out);
    return true;
}

// A parsed file is kept so that its other nodes can be flattened later without reading it again.
// The looks made from it share the one list of textures.
struct FileEntry {
    tinygltf::Model model;
    std::shared_ptr<const std::vector<ModelTexture>> textures;
};

}  // namespace

bool decodePng(const uint8_t* data, size_t size, ModelTexture& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The size is tested before it is cast to int. When it is too large the decoder never runs, so
    // the message below must not ask it for a reason.
    stbi_uc* pixels = size <= kMaxFileBytes
                          ? stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4)
                          : nullptr;
    if (!pixels) {
        error = std::string("not a PNG the game can read (") +
                (size > kMaxFileBytes ? "too large" : stbi_failure_reason()) + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool parseModel(const uint8_t* data, size_t size, const std::string& node, ModelLook& out,
                std::string& error) {
    tinygltf::Model model;
    if (!readGlb(data, size, model, error)) return false;
    auto textures = texturesOf(model);
    if (!flatten(model, *textures, node, out, error)) return false;
    // Textures are set before coarseLook() runs, because the coarse copy takes over the same
    // pointer.
    out.textures = textures;
    out.coarse = coarseLook(out);
    return true;
}

std::shared_ptr<const ModelLook> findModelLook(const std::string& assetsRoot, const std::string& path,
                                               const std::string& node, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<FileEntry>> files;
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<const ModelLook>> looks;
    // A scene asks for the same few looks hundreds of times: the words of a message are made
    // only when there is one.
    auto where = [&] { return "model '" + path + "'" + (node.empty() ? "" : ", node '" + node + "'"); };
    // Names stay inside the assets folder: no absolute paths, no way up.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos ||
        path.find('\\') != std::string::npos) {
        // The test looks for two dots anywhere, so a name such as "a..b.glb" is refused as well.
        error = where() + ": expected a path inside the assets folder";
        return nullptr;
    }
    std::pair<std::string, std::string> key{assetsRoot + "/" + path, node};
    const std::string& full = key.first;
    // The lock is held through reading and parsing. A second thread that wants the same model
    // waits and then finds it in the cache, instead of parsing it again.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = looks.find(key); it != looks.end()) return it->second;
    // Looking up a new name inserts an empty entry, so the failures below erase it and return at
    // once, as the reference is dead after that. Failures are not remembered: the next call reads
    // the file again.
    std::shared_ptr<FileEntry>& file = files[full];
    if (!file) {
        // A plain file of bounded size only: a pipe under a model's name would hold the load.
        std::string bytes, why;
        if (readRegularFile(full, kMaxFileBytes, bytes, why) != FileRead::Ok) {
            files.erase(full);
            error = where() + ": cannot read " + full + ": " + why;
            return nullptr;
        }
        auto entry = std::make_shared<FileEntry>();
        std::string err;
        if (!readGlb(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), entry->model, err)) {
            files.erase(full);
            error = where() + ": " + err;
            return nullptr;
        }
        // Must come before the images are emptied below, since texturesOf() copies the pixels from
        // them.
        entry->textures = texturesOf(entry->model);
        // The pixels live on in the textures; the file's own copies are not needed again.
        for (tinygltf::Image& image : entry->model.images) std::vector<unsigned char>().swap(image.image);
        file = entry;
    }
    auto look = std::make_shared<ModelLook>();
    std::string err;
    // A failure here, such as an unknown node, leaves the parsed file cached but stores no look,
    // so another node of it can still be asked for.
    if (!flatten(file->model, *file->textures, node, *look, err)) {
        error = where() + ": " + err;
        return nullptr;
    }
    look->textures = file->textures;
    look->coarse = coarseLook(*look);
    // The key is moved away, so `full`, which refers into it, must not be used after this line.
    looks.emplace(std::move(key), look);
    return look;
}

}  // namespace bh
