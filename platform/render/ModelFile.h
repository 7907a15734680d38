// ModelFile: models read from binary glTF (.glb) files and flattened into what the renderer
// draws: for one node (or the whole scene) a few parts, each one mesh in the node's frame.
//
// Axes. glTF is right-handed with +Y up, in metres, and a model faces +Z with its left side
// towards +X (Blender's exporter, "+Y up", gives that from a model facing -Y with its left side
// towards +X). The game is left-handed: +X right, +Y up, +Z forward. So a glTF point or normal
// (x, y, z) becomes the game's (-x, y, z), and every triangle's winding is reversed, so that the
// faces turned outwards in the file stay turned outwards (counter-clockwise seen from outside,
// as the primitives wind). A model's origin is its object's origin.
//
// Which nodes. An empty node name draws the file's scene (its `scene`, else the first), every
// node but those named "wheel_..." and their children: a vehicle's wheels are drawn by the
// wheel objects, which name their node. A named node draws itself and its children, with the
// node's own translation, rotation and scale left out: its origin sits on the object's.
//
// Materials. A vertex's colour is baseColorFactor times COLOR_0 (both linear, as glTF says);
// baseColorTexture (PNG inside the file, sRGB, as glTF says) multiplies it through TEXCOORD_0.
// Parts are joined by texture, so an untextured model is a single draw. Everything else in a
// material (metal, roughness, maps other than the base colour, alpha) is ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bh {

struct ModelVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 colour;  // linear
};

// Decoded, 8-bit RGBA, rows top first, sRGB as stored in the file.
struct ModelTexture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct ModelPart {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, wound as the game's meshes are
    int texture = -1;               // into ModelLook::textures, or none
};

// What one MeshRenderer naming a model and a node draws.
struct ModelLook {
    std::vector<ModelPart> parts;
    std::shared_ptr<const std::vector<ModelTexture>> textures;
    Vec3 centre{0.0f};  // of the bounding sphere, in the model's frame
    float radius = 0.0f;
    int triangles = 0;
    // The same look with its vertices gathered into a coarse grid (a tenth of its size), for
    // shadows and for when it is small on the screen; null when that saves little.
    std::shared_ptr<const ModelLook> coarse;
};

// Decodes a PNG file's bytes (any colour type) into 8-bit RGBA; false with `error` otherwise.
bool decodePng(const uint8_t* data, size_t size, ModelTexture& out, std::string& error);

// Reads a .glb from memory and flattens `node` ("" for the scene). False with `error` for a
// file that is not a well-formed binary glTF 2.0, a node not found (or found twice), or any
// mesh, accessor or texture that does not hold what it claims.
bool parseModel(const uint8_t* data, size_t size, const std::string& node, ModelLook& out,
                std::string& error);

// The look of `node` in the model file `path` under `assetsRoot`, read once per process and
// shared after (scene loads of the same file cost nothing). Safe from several threads.
// Null with `error` (naming the file and the node) when it cannot be read.
std::shared_ptr<const ModelLook> findModelLook(const std::string& assetsRoot, const std::string& path,
                                               const std::string& node, std::string& error);

}  // namespace bh
