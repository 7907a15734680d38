// TerrainPass: tiles with skirts, rebuilt on a revision; the visible ones near to far.
#include "platform/render/gl/TerrainPass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Terrain.h"
#include "platform/render/TerrainLook.h"
#include "platform/render/gl/LitProgram.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/render/gl/ShadowPass.h"

namespace bh {

namespace {
// The terrain is cut into square tiles, each with index ranges at 1, 2, 4 and 8 grid steps, so
// that only tiles in view are drawn and far ones with fewer triangles. Every tile carries a
// skirt hanging from its edges, which hides the cracks between tiles of different steps.
constexpr int kTileQuads = 16;
constexpr int kTerrainSteps = TerrainPass::kSteps;
// Strips a shadowed tile is cut into for choosing where the shadow lookup is needed.
constexpr GLsizei kGroundStrips = 4;

using TerrainTile = TerrainPass::Tile;

// Each tile has, for each step, its own block of just the vertices that step uses (the lowered
// skirt copies included), so that a draw shades no vertex it does not need.
// `road` gives each grid vertex its place on the road (see roadPlaces); `roadOut` gets it for
// every vertex made.
void buildTerrainMesh(const TerrainMesh& mesh, const std::vector<Vec4>& colours,
                      const std::vector<Vec2>& road, int n, std::vector<MeshVertex>& vertices,
                      std::vector<Vec2>& roadOut, std::vector<uint32_t>& indices,
                      std::vector<TerrainTile>& tiles) {
    float lo = 1e30f, hi = -1e30f;
    for (const Vec3& p : mesh.positions) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    float drop = 1.5f + (hi - lo) * 0.05f;
    auto at = [n](int i, int j) {
        return static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i);
    };
    vertices.clear();
    roadOut.clear();
    indices.clear();
    tiles.clear();
    std::map<std::pair<size_t, bool>, uint32_t> local;  // (grid index, lowered) -> vertex
    for (int tj = 0; tj < n - 1; tj += kTileQuads)
        for (int ti = 0; ti < n - 1; ti += kTileQuads) {
            int i1 = std::min(ti + kTileQuads, n - 1), j1 = std::min(tj + kTileQuads, n - 1);
            TerrainTile t{};
            float ylo = 1e30f, yhi = -1e30f;
            for (int j = tj; j <= j1; ++j)
                for (int i = ti; i <= i1; ++i)
                    ylo = std::min(ylo, mesh.positions[at(i, j)].y),
                    yhi = std::max(yhi, mesh.positions[at(i, j)].y);
            Vec3 a = mesh.positions[at(ti, tj)], b = mesh.positions[at(i1, j1)];
            t.z0 = a.z;
            t.z1 = b.z;
            t.centre = Vec3((a.x + b.x) * 0.5f, (ylo - drop + yhi) * 0.5f, (a.z + b.z) * 0.5f);
            t.extent =
                Vec3(std::abs(b.x - a.x) * 0.5f, (yhi - ylo + drop) * 0.5f, std::abs(b.z - a.z) * 0.5f);
            for (int level = 0; level < kTerrainSteps; ++level) {
                local.clear();
                auto vertex = [&](int i, int j, bool lowered = false) {
                    size_t k = at(i, j);
                    auto [it, fresh] =
                        local.try_emplace({k, lowered}, static_cast<uint32_t>(vertices.size()));
                    if (fresh) {
                        Vec3 p = mesh.positions[k] - Vec3(0, lowered ? drop : 0.0f, 0);
                        vertices.push_back(
                            {p, k < mesh.normals.size() ? mesh.normals[k] : Vec3(0, 1, 0), colours[k]});
                        roadOut.push_back(road[k]);
                    }
                    return it->second;
                };
                int step = 1 << level;
                std::vector<int> xs, zs;
                for (int i = ti; i < i1; i += step) xs.push_back(i);
                xs.push_back(i1);
                for (int j = tj; j < j1; j += step) zs.push_back(j);
                zs.push_back(j1);
                t.offset[level] = static_cast<GLsizei>(indices.size() * sizeof(uint32_t));
                for (size_t z = 0; z + 1 < zs.size(); ++z)
                    for (size_t x = 0; x + 1 < xs.size(); ++x) {
                        uint32_t p = vertex(xs[x], zs[z]), q = vertex(xs[x + 1], zs[z]);
                        uint32_t r = vertex(xs[x], zs[z + 1]), u = vertex(xs[x + 1], zs[z + 1]);
                        // The same split as the physics heightfield, counter-clockwise from above.
                        indices.insert(indices.end(), {p, r, q, q, r, u});
                    }
                t.rows[level] = static_cast<GLsizei>(zs.size() - 1);
                t.rowIndices[level] = static_cast<GLsizei>((xs.size() - 1) * 6);
                // Skirts: each edge's vertices joined to their lowered copies, both faces.
                auto skirt = [&](int ia, int ja, int ib, int jb) {
                    uint32_t e0 = vertex(ia, ja), e1 = vertex(ib, jb), d0 = vertex(ia, ja, true),
                             d1 = vertex(ib, jb, true);
                    indices.insert(indices.end(), {e0, d0, e1, e1, d0, d1, e0, e1, d0, e1, d1, d0});
                };
                for (size_t x = 0; x + 1 < xs.size(); ++x) {
                    skirt(xs[x], tj, xs[x + 1], tj);
                    skirt(xs[x], j1, xs[x + 1], j1);
                }
                for (size_t z = 0; z + 1 < zs.size(); ++z) {
                    skirt(ti, zs[z], ti, zs[z + 1]);
                    skirt(i1, zs[z], i1, zs[z + 1]);
                }
                t.count[level] = static_cast<GLsizei>(indices.size()) -
                                 t.offset[level] / static_cast<GLsizei>(sizeof(uint32_t));
            }
            tiles.push_back(t);
        }
}

// Each vertex's place against the road's centre line: metres across it and metres along it (for
// the painted lines), from the nearest point of the polyline.
std::vector<Vec2> roadPlaces(const std::vector<Vec3>& positions, const std::vector<Vec3>& line) {
    std::vector<Vec2> out(positions.size(), Vec2(1e4f, 0.0f));
    if (line.size() < 2) return out;
    std::vector<float> start(line.size(), 0.0f);
    for (size_t i = 1; i < line.size(); ++i)
        start[i] = start[i - 1] + glm::length(Vec2(line[i].x - line[i - 1].x, line[i].z - line[i - 1].z));
    for (size_t v = 0; v < positions.size(); ++v) {
        Vec2 p(positions[v].x, positions[v].z);
        float best = 1e30f;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            Vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z);
            Vec2 ab = b - a;
            float len2 = glm::dot(ab, ab);
            float t = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            float d = glm::length(p - (a + ab * t));
            if (d < best) best = d, out[v] = Vec2(d, start[i] + t * std::sqrt(len2));
        }
    }
    return out;
}

GLuint uploadRoadPlaces(GLuint vao, const std::vector<Vec2>& places) {
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(places.size() * sizeof(Vec2)), places.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kGroundRoadAttribute);
    glVertexAttribPointer(kGroundRoadAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    return vbo;
}
}  // namespace

TerrainPass::~TerrainPass() {
    for (auto& [id, t] : grounds_) {
        release(t.buffers);
        if (t.roadVbo) glDeleteBuffers(1, &t.roadVbo);
    }
}

void TerrainPass::collect(SceneManager& scenes) {
    for (auto& [id, t] : grounds_) t.seen = false;
    TerrainLook defaults;
    for (Terrain* terrain : scenes.findObjectsOfType<Terrain>()) {
        if (!terrain->isActiveAndEnabled()) continue;
        Ground& t = grounds_[terrain->id().serial];
        t.seen = true;
        t.model = terrain->transform().worldMatrix();
        if (t.buffers.vao && t.revision == terrain->revision()) continue;
        const TerrainMesh& mesh = terrain->mesh();
        auto* lookComp = terrain->gameObject().getComponent<TerrainLook>();
        const TerrainLook& look = lookComp ? *lookComp : defaults;
        // The colour's alpha carries the road weight to the textured ground (the ground is drawn
        // with a white instance colour, so the other programs give its colour as it is).
        std::vector<Vec4> colours(mesh.positions.size());
        for (size_t i = 0; i < colours.size(); ++i) {
            Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
            float road = i < mesh.road.size() ? mesh.road[i] : 0.0f;
            colours[i] =
                Vec4(linear(terrainColour(look, road, n, mesh.positions[i])), std::clamp(road, 0.0f, 1.0f));
        }
        const std::vector<Vec2> places = roadPlaces(mesh.positions, terrain->road);
        int n = terrain->samples();
        std::vector<MeshVertex> vertices;
        std::vector<Vec2> vertexPlaces;
        std::vector<uint32_t> indices;
        if (n >= 2 && mesh.positions.size() == static_cast<size_t>(n) * static_cast<size_t>(n)) {
            buildTerrainMesh(mesh, colours, places, n, vertices, vertexPlaces, indices, t.tiles);
        } else {
            t.tiles.clear();
            vertices.resize(mesh.positions.size());
            for (size_t i = 0; i < vertices.size(); ++i)
                vertices[i] = {mesh.positions[i], i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0),
                               colours[i]};
            vertexPlaces = places;
            indices = mesh.indices;
        }
        upload(t.buffers, vertices, indices);
        if (t.roadVbo) glDeleteBuffers(1, &t.roadVbo);
        t.roadVbo = uploadRoadPlaces(t.buffers.vao, vertexPlaces);
        t.roadHalfWidth = terrain->roadWidth * 0.5f;
        t.markings = look.roadMarkings;
        t.indices.clear();
        if (kJoinDraws && !t.tiles.empty()) t.indices = std::move(indices);
        t.revision = terrain->revision();
        t.triangles = static_cast<int>(mesh.indices.size() / 3);
    }
    for (auto it = grounds_.begin(); it != grounds_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        release(it->second.buffers);
        if (it->second.roadVbo) glDeleteBuffers(1, &it->second.roadVbo);
        it = grounds_.erase(it);
    }
}

void TerrainPass::prepare(const Mat4& viewProj, Vec3 eye, const ShadowPass& shadows, SceneStats& stats) {
    Frustum seen(viewProj);
    Frustum shadowBox(shadows.receiverViewProj());
    for (auto& [id, t] : grounds_) {
        t.visible.clear();
        t.joinedShadowed = t.joinedCount = 0;
        if (!t.buffers.vao) continue;
        if (t.tiles.empty()) {
            stats.triangles += t.triangles;
            continue;
        }
        glm::mat3 axes(t.model);
        glm::mat3 absAxes(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
        for (const TerrainTile& tile : t.tiles) {
            Vec3 c = Vec3(t.model * Vec4(tile.centre, 1));
            Vec3 e = absAxes * tile.extent;
            if (!seen.seesBox(c, e)) continue;
            // Steps by distance from the camera to the tile's nearest point.
            Vec3 nearest = glm::clamp(eye, c - e, c + e);
            float d = glm::length(nearest - eye);
            int level = d < 50 ? 0 : d < 120 ? 1 : d < 260 ? 2 : 3;
            // The ground casts no shadow, so only the meshes' shadows can fall on it.
            bool shadowed =
                shadows.on() && shadowBox.seesBox(c, e) && shadows.mayBeShadowed(c, glm::length(e));
            t.visible.push_back({d, &tile, level, shadowed});
            stats.triangles += tile.count[level] / 3;
        }
        // Near tiles first, so the hills in front hide the ground behind them before it is shaded.
        std::sort(t.visible.begin(), t.visible.end(),
                  [](const Ground::Visible& a, const Ground::Visible& b) { return a.distance < b.distance; });
        if (!kJoinDraws) continue;
        // The visible ranges joined into one index list, each program's part drawn at once.
        // A shadowed tile goes in strips of rows, each shadowed only where a caster's shadow
        // can reach it (its skirts stay shadowed).
        joinedRanges_.clear();
        plainRanges_.clear();
        for (const Ground::Visible& v : t.visible) {
            const TerrainTile& tile = *v.tile;
            auto first = t.indices.begin() + tile.offset[v.level] / static_cast<GLsizei>(sizeof(uint32_t));
            auto last = first + tile.count[v.level];
            if (!v.shadowed) {
                plainRanges_.insert(plainRanges_.end(), first, last);
                continue;
            }
            const GLsizei rows = tile.rows[v.level], perRow = tile.rowIndices[v.level];
            const GLsizei strips = std::min<GLsizei>(rows, kGroundStrips);
            const float rowDepth = std::abs(tile.z1 - tile.z0) / static_cast<float>(std::max(rows, 1));
            for (GLsizei k = 0; k < strips; ++k) {
                GLsizei r0 = rows * k / strips, r1 = rows * (k + 1) / strips;
                float za = tile.z0 + (tile.z1 - tile.z0) * static_cast<float>(r0) / static_cast<float>(rows);
                float zb = tile.z0 + (tile.z1 - tile.z0) * static_cast<float>(r1) / static_cast<float>(rows);
                // A row more on each side: the border's last row may be shorter.
                Vec3 centre(tile.centre.x, tile.centre.y, (za + zb) * 0.5f);
                Vec3 extent(tile.extent.x, tile.extent.y, std::abs(zb - za) * 0.5f + rowDepth);
                Vec3 c = Vec3(t.model * Vec4(centre, 1));
                Vec3 e = absAxes * extent;
                auto& into = shadows.mayBeShadowed(c, glm::length(e)) ? joinedRanges_ : plainRanges_;
                into.insert(into.end(), first + r0 * perRow, first + r1 * perRow);
            }
            joinedRanges_.insert(joinedRanges_.end(), first + rows * perRow, last);
        }
        t.joinedShadowed = joinedRanges_.size();
        joinedRanges_.insert(joinedRanges_.end(), plainRanges_.begin(), plainRanges_.end());
        t.joinedCount = joinedRanges_.size();
        if (joinedRanges_.empty()) continue;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.buffers.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(joinedRanges_.size() * sizeof(uint32_t)), joinedRanges_.data(),
                     GL_STREAM_DRAW);
    }
}

void TerrainPass::draw(bool shadowed, bool shadowsOn, const LitProgram* textured, SceneStats& stats) {
    if (textured) textured->use();
    for (auto& [id, t] : grounds_) {
        if (!t.buffers.vao) continue;
        if (textured) textured->setRoad(t.roadHalfWidth, t.markings);
        if (t.tiles.empty()) {
            // Drawn whole, with the shadow lookup whenever there are shadows.
            if (shadowed != shadowsOn) continue;
            glBindVertexArray(t.buffers.vao);
            constantInstance(t.model, Vec4(1));
            glDrawElements(GL_TRIANGLES, t.buffers.count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            continue;
        }
        if (kJoinDraws) {
            size_t from = shadowed ? 0 : t.joinedShadowed, to = shadowed ? t.joinedShadowed : t.joinedCount;
            if (to <= from) continue;
            glBindVertexArray(t.buffers.vao);
            constantInstance(t.model, Vec4(1));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(to - from), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(from * sizeof(uint32_t)));
            ++stats.drawCalls;
            continue;
        }
        drawCounts_.clear();
        drawOffsets_.clear();
        for (const Ground::Visible& v : t.visible) {
            if (v.shadowed != shadowed) continue;
            drawCounts_.push_back(v.tile->count[v.level]);
            drawOffsets_.push_back(
                reinterpret_cast<const void*>(static_cast<uintptr_t>(v.tile->offset[v.level])));
        }
        if (drawCounts_.empty()) continue;
        glBindVertexArray(t.buffers.vao);
        constantInstance(t.model, Vec4(1));
        drawElementRanges(GL_TRIANGLES, drawCounts_.data(), drawOffsets_.data(),
                          static_cast<GLsizei>(drawCounts_.size()));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

}  // namespace bh
