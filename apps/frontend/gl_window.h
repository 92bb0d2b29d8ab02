#pragma once
// GlWindow: the SDL window and its OpenGL context. Desktop builds ask for OpenGL 3.3 core and
// fall back to OpenGL ES 3.0; NW_GL=es asks for ES 3.0 first, as a phone build would. Every
// shader is written once for both (see shader_program.h), so which one was made only changes
// the shaders' version line.
//
// Without a display, SDL_VIDEODRIVER=offscreen gives a context through EGL (Mesa's software
// renderer), which is how the tests and screenshot runs draw.

#include <memory>
#include <string>

struct SDL_Window;

namespace nw::frontend {

struct WindowOptions {
    std::string title = "Nightward";
    int width = 1280;
    int height = 720;
    bool hidden = false;      // screenshot runs: no window shown where there is a display
    bool vsync = true;
    bool fullscreen = false;
};

class GlWindow {
public:
    // The window with a current GL context, or nullptr with `error` saying why (one line).
    static std::unique_ptr<GlWindow> open(const WindowOptions& options, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    bool is_es() const { return es_; }
    // "OpenGL ES 3.2 Mesa ..." and "llvmpipe ...", for the log and the benchmark.
    const std::string& version() const { return version_; }
    const std::string& renderer() const { return renderer_; }
    // The size in pixels GL draws to (differs from the window size on high-density screens).
    void drawable_size(int& width, int& height) const;
    void swap();
    void set_vsync(bool on);
    void set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    bool fullscreen_ = false;
    bool owns_video_ = false;
    std::string version_;
    std::string renderer_;
};

}  // namespace nw::frontend
