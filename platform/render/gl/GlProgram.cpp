// Shader compilation with readable errors.
#include "platform/render/gl/GlProgram.h"

#include <algorithm>
#include <vector>

namespace bh {

namespace {
// `source` with `prelude` after its version line.
std::string withPrelude(const char* source, const std::string& prelude) {
    std::string text = source;
    if (!prelude.empty()) {
        size_t line = text.find('\n');
        // GLSL wants the version line before any other statement, so the prelude goes just after
        // the first newline, or at the end when there is none.
        text.insert(line == std::string::npos ? text.size() : line + 1, prelude + "\n");
    }
    return text;
}

// Returns the shader, which the caller must delete, or 0 with `error` naming the stage and holding
// the driver's log.
GLuint compile(GLenum stage, const char* source, const std::string& prelude, std::string& error) {
    GLuint s = glCreateShader(stage);
    // The prelude goes in first, so shaderForThisGl() sees it too. The string is kept in a
    // variable because `chars` points into it.
    const std::string text = shaderForThisGl(withPrelude(source, prelude).c_str());
    const char* chars = text.c_str();
    glShaderSource(s, 1, &chars, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so the log reads as an empty string when the driver reports no
        // length.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::string& error, const std::string& prelude, const std::string& fragmentPrelude) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, prelude, error);
    if (!vs) {
        error = std::string(name) + ": " + error;
        return false;
    }
    // Only the fragment stage gets the second prelude. The two are joined as they stand, so a
    // shared prelude must end in its own newline when a fragment one follows.
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, prelude + fragmentPrelude, error);
    if (!fs) {
        // No program holds the vertex shader yet, so it has to be deleted here.
        glDeleteShader(vs);
        error = std::string(name) + ": " + error;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion and live on until the program goes, so this is
    // right whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetProgramInfoLog(id_, len, nullptr, log.data());
        error = std::string(name) + ": link: " + log.data();
        // The failed program stays in id_, and the destructor deletes it.
        return false;
    }
    return true;
}

}  // namespace bh
