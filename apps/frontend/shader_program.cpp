#include "frontend/shader_program.h"

#include <vector>

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace nw::frontend {

namespace {

std::string first_line(const std::string& text) {
    auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

unsigned compile(GLenum kind, const std::string& source, std::string& error) {
    unsigned shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = fmt::format("{} shader: {}", kind == GL_VERTEX_SHADER ? "vertex" : "fragment", first_line(log));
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
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        error = fmt::format("shader link: {}", first_line(log));
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}

int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

void ShaderProgram::use() const { glUseProgram(program_); }

}  // namespace nw::frontend
