// SkyPass: the screen grid's rows that reach above the plain ground colour, then the sun.
#include "platform/render/gl/SkyPass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/gl/GlMesh.h"
#include "platform/render/gl/LitProgram.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/render/gl/ShaderSources.h"

namespace bh {

namespace {
// The sky's grid of cells over the screen, and the height of a view direction below which the
// sky shader gives the ground colour alone (its haze has faded to under 1.5% there).
constexpr int kSkyColumns = 24, kSkyRows = 14;
constexpr float kPlainGroundBelow = -0.3f;
}  // namespace

SkyPass::~SkyPass() {
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (sunVao_) glDeleteVertexArrays(1, &sunVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (skyIbo_) glDeleteBuffers(1, &skyIbo_);
    if (sunVbo_) glDeleteBuffers(1, &sunVbo_);
}

bool SkyPass::init(std::string& error) {
    if (!sky_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error, shaders::kSkyColour))
        return false;
    if (!sun_.build("sun", shaders::kSunVertex, shaders::kSunFragment, error)) return false;
    sunCentre_ = sun_.uniform("uCentre");
    sunSize_ = sun_.uniform("uSize");
    sunColour_ = sun_.uniform("uSunColor");
    s_ = {sky_.uniform("uInvViewProj"), sky_.uniform("uEye"),      sky_.uniform("uTop"),
          sky_.uniform("uHorizon"),     sky_.uniform("uGround"),   sky_.uniform("uFogColor"),
          sky_.uniform("uToLight"),     sky_.uniform("uSunColor"), sky_.uniform("uSun")};
    // The grid over the screen, in normalised device coordinates, bottom row first.
    const int cx = kSkyColumns, cy = kSkyRows;
    std::vector<float> ndc;
    std::vector<uint32_t> idx;
    for (int y = 0; y <= cy; ++y)
        for (int x = 0; x <= cx; ++x)
            ndc.insert(ndc.end(), {-1.0f + 2.0f * static_cast<float>(x) / cx,
                                   -1.0f + 2.0f * static_cast<float>(y) / cy});
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            auto i = static_cast<uint32_t>(y * (cx + 1) + x), w = static_cast<uint32_t>(cx + 1);
            idx.insert(idx.end(), {i, i + 1, i + w, i + 1, i + w + 1, i + w});
        }
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glGenBuffers(1, &skyIbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ndc.size() * sizeof(float)), ndc.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The sun's square, corners at -0.5..0.5; without buffers of its own a core context draws
    // nothing at all.
    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &sunVao_);
    glGenBuffers(1, &sunVbo_);
    glBindVertexArray(sunVao_);
    glBindBuffer(GL_ARRAY_BUFFER, sunVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    return true;
}

void SkyPass::draw(const LitFrame& f, SceneStats& stats) {
    const Mat4& viewProj = f.viewProj;
    const Vec3 eye = f.eye;
    const Vec3 toLight = f.toLight;
    Mat4 inv = glm::inverse(viewProj);
    sky_.use();
    setUniform(s_.invViewProj, inv);
    setUniform(s_.eye, eye);
    setUniform(s_.top, f.top);
    setUniform(s_.horizon, f.horizon);
    setUniform(s_.ground, f.ground);
    setUniform(s_.fogColor, f.fogColor);
    setUniform(s_.toLight, toLight);
    setUniform(s_.sunColor, f.sunColor);
    setUniform(s_.sun, f.sun ? 1 : 0);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);  // the screen grid's winding is not a mesh's
    // Far enough below the horizon the sky is the plain ground colour the screen was cleared
    // to; only the rows of the grid that reach above that are drawn. From the bottom up, the
    // first row of grid points with one above that height; the cells from the row below it up
    // to the top are drawn (all of them when the view is rolled over).
    int firstRow = kSkyRows;
    for (int y = 0; y <= kSkyRows && firstRow == kSkyRows; ++y) {
        float ndcY = -1.0f + 2.0f * static_cast<float>(y) / kSkyRows;
        for (int x = 0; x <= kSkyColumns; ++x) {
            Vec4 far = inv * Vec4(-1.0f + 2.0f * static_cast<float>(x) / kSkyColumns, ndcY, 1.0f, 1.0f);
            Vec3 dir = glm::normalize(Vec3(far) / far.w - eye);
            if (dir.y > kPlainGroundBelow) {
                firstRow = std::max(y - 1, 0);
                break;
            }
        }
    }
    if (firstRow < kSkyRows) {
        glBindVertexArray(skyVao_);
        GLsizei perRow = kSkyColumns * 6;
        glDrawElements(
            GL_TRIANGLES, (kSkyRows - firstRow) * perRow, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(firstRow * perRow) * sizeof(uint32_t)));
        glBindVertexArray(0);
    }
    ++stats.drawCalls;
    // The sun, where it is in front of the camera; added so that its edge blends into the sky.
    Vec4 clip = viewProj * Vec4(eye + toLight * 500.0f, 1.0f);
    if (f.sun && clip.w > 0 && std::abs(clip.x) < clip.w * 1.2f && std::abs(clip.y) < clip.w * 1.2f) {
        sun_.use();
        setUniform(sunCentre_, clip);
        float aspect = std::abs(viewProj[1][1] / std::max(std::abs(viewProj[0][0]), 1e-6f));
        setUniform(sunSize_, Vec2(0.09f / std::max(aspect, 1e-3f), 0.09f));
        // Added onto the sky's finished screen colour: the sun's own colour as the screen shows it.
        setUniform(sunColour_, glm::sqrt(f.sunColor));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glBindVertexArray(sunVao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        ++stats.drawCalls;
    }
    if (culling) glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++stats.drawCalls;
}

}  // namespace bh
