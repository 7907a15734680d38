// ShadowPass: the depth map, the sun's matrices over the square ahead, the casters' circles.
#include "platform/render/gl/ShadowPass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace bh {

namespace {
// Metres along the sun on either side of the shadow's focus where receivers are looked for.
constexpr float kReceiverDepth = 60.0f;
}  // namespace

ShadowPass::~ShadowPass() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

void ShadowPass::makeMap(int size, bool cheap) {
    if (texture_) glDeleteTextures(1, &texture_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    texture_ = fbo_ = 0;
    size_ = size;
    if (size <= 0) return;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // 16 bits are depth enough over the sun's box, and half the memory a lookup walks.
    if (cheap)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
    // The linear filter blends four compared texels into a soft edge; one texel costs
    // about a tenth of a software-drawn frame less.
    GLint filter = cheap ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool ShadowPass::place(const Camera& camera, const Light* light, Vec3 lightDir) {
    casterCircles_.clear();
    on_ = light && light->shadows && size_ > 0;
    if (!on_) return false;
    float reach = std::max(light->shadowDistance, 5.0f);
    Vec3 eye = camera.transform().position();
    Vec3 fwd = camera.transform().forward();
    Vec3 flat(fwd.x, 0, fwd.z);
    flat = glm::length(flat) > 1e-3f ? glm::normalize(flat) : Vec3(0, 0, 1);
    Vec3 focus = eye + flat * reach * 0.4f;
    float radius = reach * 0.65f;
    Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAtLH(Vec3(0), lightDir, up);
    Vec3 ls = Vec3(lightView * Vec4(focus, 1));
    float texel = 2 * radius / static_cast<float>(size_);
    texel_ = texel;
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    Mat4 lightProj = glm::orthoLH_NO(ls.x - radius, ls.x + radius, ls.y - radius, ls.y + radius,
                                     ls.z - 250.0f, ls.z + 250.0f);
    lightViewProj_ = lightProj * lightView;
    receiverViewProj_ = glm::orthoLH_NO(ls.x - radius, ls.x + radius, ls.y - radius, ls.y + radius,
                                        ls.z - kReceiverDepth, ls.z + kReceiverDepth) *
                        lightView;
    shadowLength_ = 30.0f / std::max(-lightDir.y, 0.2f);
    return true;
}

void ShadowPass::begin() {
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glEnable(GL_DEPTH_TEST);  // without it nothing is written to the depth map
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
}

void ShadowPass::end() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFbo_));
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
}

Vec3 ShadowPass::sunCircle(Vec3 centre, float radius) const {
    Vec4 p = lightViewProj_ * Vec4(centre, 1.0f);
    float scale = glm::length(Vec3(lightViewProj_[0][0], lightViewProj_[1][0], lightViewProj_[2][0]));
    return {p.x, p.y, radius * scale};
}

// The margin covers the lookup's filter (a texel) and its offset along the surface normal (a
// texel and a half).
bool ShadowPass::mayBeShadowed(Vec3 centre, float radius) const {
    Vec3 c = sunCircle(centre, radius);
    float margin = 8.0f / static_cast<float>(std::max(size_, 1));
    for (const Vec3& k : casterCircles_) {
        float reach = c.z + k.z + margin;
        float dx = c.x - k.x, dy = c.y - k.y;
        if (dx * dx + dy * dy < reach * reach) return true;
    }
    return false;
}

}  // namespace bh
