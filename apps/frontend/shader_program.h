#pragma once
// GL shader programs built from one source for OpenGL ES 3.0 and desktop OpenGL 3.3: the
// source is written in the common subset (GLSL ES 3.00 = GLSL 3.30 with precision
// qualifiers), and only the first lines differ.

#include <string>
#include <string_view>

namespace nw::frontend {

// "#version 300 es" with default precisions, or "#version 330 core".
std::string shader_header(bool es);

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false with `error` holding the compiler's first message line.
    bool build(bool es, std::string_view vertex, std::string_view fragment, std::string& error);
    unsigned id() const { return program_; }
    int uniform(const char* name) const;
    void use() const;

private:
    unsigned program_ = 0;
};

}  // namespace nw::frontend
