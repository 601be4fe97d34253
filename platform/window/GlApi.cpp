/*
 * Loads the GL functions into shared pointers and builds shader programs with them. Load has to
 * succeed first, because the compile and link helpers call through those pointers. BuildProgram
 * passes both sources through Link, which compiles each stage with Compile, and repeats the whole
 * chain in the desktop dialect if that fails. A result of 0 means failure at every level, and the
 * GL log travels up through the error string.
 */
#include "platform/window/GlApi.h"
#include <string>

namespace platform::gl {

#define BONEPIT_GL_DEFINE(type, name) type name = nullptr;
BONEPIT_GL_FUNCTIONS(BONEPIT_GL_DEFINE)
#undef BONEPIT_GL_DEFINE

bool Load(void* (*getProc)(const char*), const char** missing) {
// #name turns the row's name into the string looked up. The first null result ends Load, leaving
// later pointers as they were.
#define BONEPIT_GL_LOAD(type, name)                                                                \
    name = reinterpret_cast<type>(getProc(#name));                                                 \
    if (!name) {                                                                                   \
        if (missing) *missing = #name;                                                             \
        return false;                                                                              \
    }
    BONEPIT_GL_FUNCTIONS(BONEPIT_GL_LOAD)
#undef BONEPIT_GL_LOAD
    return true;
}

namespace {

GLuint Compile(GLenum stage, const std::string& source, std::string* error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // Starts at 0 so that a status query that itself fails counts as a failed compile.
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const std::string& vertex, const std::string& fragment, std::string* error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The linked program no longer needs the shaders; GL frees them once nothing has them
    // attached.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

std::string DesktopDialect(const char* source) {
    std::string s = source;
    const std::string es = "#version 300 es";
    if (s.starts_with(es)) s.replace(0, es.size(), "#version 330 core");
    return s;
}

} // namespace

// Go by the return value, not by error: when only the second dialect builds, error still holds the
// first attempt's log.
unsigned BuildProgram(const char* vertex, const char* fragment, std::string* error) {
    if (GLuint p = Link(vertex, fragment, error)) return p;
    std::string second;
    if (GLuint p = Link(DesktopDialect(vertex), DesktopDialect(fragment), &second)) return p;
    if (error) *error += " / as 330 core: " + second;
    return 0;
}

} // namespace platform::gl
