/*
 * Compiles a vertex and a fragment source behind a shared version header and links them into one
 * GL program that the object owns. Each failure deletes the GL objects made during that call and
 * leaves a one-line message in `error`. A GL context must be current for every call that reaches
 * GL, including destruction of a built program.
 */
#include "frontend/shader_program.h"

#include <string>
#include <string_view>

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace nw::frontend {

namespace {

// The first line of a shader's or program's info log (`get_length` and `get_log` are the GL
// calls for the one or the other), which names the fault.
template <class GetLength, class GetLog>
std::string first_log_line(unsigned id, GetLength get_length, GetLog get_log) {
    GLint length = 0;
    get_length(id, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte is kept, so a missing log gives an empty string.
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    get_log(id, length, nullptr, log.data());
    // Up to the first line's end, or the log's terminating NUL.
    return log.substr(0, log.find_first_of(std::string_view("\n\0", 2)));
}

unsigned compile(GLenum kind, const std::string& source, std::string& error) {
    unsigned shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // GL never uses 0 as a shader's name, so returning 0 can stand for failure.
    if (!ok) {
        error = fmt::format("{} shader: {}", kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                            first_log_line(shader, glGetShaderiv, glGetShaderInfoLog));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string shader_header(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::build(bool es, std::string_view vertex, std::string_view fragment, std::string& error) {
    // GLSL wants `#version` ahead of any other code, so the header goes in front. It also shifts
    // the line numbers in compiler messages: by three for ES and by one for desktop.
    const std::string header = shader_header(es);
    unsigned vs = compile(GL_VERTEX_SHADER, header + std::string(vertex), error);
    if (!vs) return false;
    unsigned fs = compile(GL_FRAGMENT_SHADER, header + std::string(fragment), error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // An attached shader is only marked for deletion and goes away with the program, so this one
    // place serves both link outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = fmt::format("shader link: {}", first_log_line(program_, glGetProgramiv, glGetProgramInfoLog));
        glDeleteProgram(program_);
        // Zeroed so that the destructor does not delete the program again.
        program_ = 0;
        return false;
    }
    return true;
}

// GL gives -1 for a name that is not an active uniform, and glUniform calls ignore that location.
int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

void ShaderProgram::use() const { glUseProgram(program_); }

}  // namespace nw::frontend
