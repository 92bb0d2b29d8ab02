#include "frontend/gl_window.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

namespace nw::frontend {

namespace {

struct ContextKind {
    bool es;
    int major, minor;
};

bool want_es_first() {
    const char* gl = std::getenv("NW_GL");
    return gl && std::strcmp(gl, "es") == 0;
}

void ask_for(const ContextKind& kind) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<GlWindow> w(new GlWindow());
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = fmt::format("no video device ({}); without a display set SDL_VIDEODRIVER=offscreen", SDL_GetError());
            return nullptr;
        }
        w->owns_video_ = true;
    }
    const ContextKind desktop{false, 3, 3}, es{true, 3, 0};
    const ContextKind order[2] = {want_es_first() ? es : desktop, want_es_first() ? desktop : es};
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string last_error;
    for (const ContextKind& kind : order) {
        ask_for(kind);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!w->window_) {
            last_error = SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->es_ = kind.es;
            break;
        }
        last_error = SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        error = fmt::format("no OpenGL 3.3 or OpenGL ES 3.0 context could be made ({})", last_error);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // One more hold on the GL library, never given back: the driver stays loaded until the
    // process ends (the command does not shut SDL down either). Unloading it at the end gains
    // nothing, and leak checkers would count the driver's own memory, no longer reachable
    // from its unloaded globals, as lost.
    SDL_GL_LoadLibrary(nullptr);
    w->fullscreen_ = options.fullscreen;
    w->set_vsync(options.vsync);
    w->version_ = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return w;
}

GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (owns_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::drawable_size(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::set_vsync(bool on) {
    // Adaptive vsync first (a late frame is shown at once instead of waiting a whole interval).
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GlWindow::set_fullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

}  // namespace nw::frontend
