// Small helpers around GL shader programs.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/gl/Gl.h"

namespace bh {

// A linked program; uniforms are looked up by name once and cached by the caller.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with `error` holding the compiler's or linker's message and the stage. `prelude`
    // goes right after each stage's version line (defines that choose a variant, and functions
    // both stages share), then `fragmentPrelude` in the fragment stage alone.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error,
               const std::string& prelude = "", const std::string& fragmentPrelude = "");
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

inline void setUniform(GLint at, float v) {
    glUniform1f(at, v);
}
inline void setUniform(GLint at, int v) {
    glUniform1i(at, v);
}
inline void setUniform(GLint at, Vec2 v) {
    glUniform2f(at, v.x, v.y);
}
inline void setUniform(GLint at, Vec3 v) {
    glUniform3f(at, v.x, v.y, v.z);
}
inline void setUniform(GLint at, Vec4 v) {
    glUniform4f(at, v.x, v.y, v.z, v.w);
}
inline void setUniform(GLint at, const Mat4& m) {
    glUniformMatrix4fv(at, 1, GL_FALSE, &m[0][0]);
}

}  // namespace bh
