#include "frontend/play_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <SDL.h>
#include <fmt/format.h>

#include "frontend/gl_window.h"
#include "frontend/input_mapper.h"
#include "frontend/openal_backend.h"
#include "frontend/player_settings.h"
#include "frontend/scene_renderer.h"
#include "frontend/scene_view.h"
#include "frontend/screenshot.h"
#include "frontend/settings_screen.h"
#include "frontend/subtitles.h"
#include "frontend/test_ads_overlay.h"
#include "frontend/ui_renderer.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/timeline/timeline.h"
#include "platform/input/touch_controls.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_world.h"
#include "platform/services/application.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_service.h"

namespace nw::frontend {

namespace {

// Runs the window's drawing at the engine's drawing step, after the UI picture is recorded,
// and tells the session when a new scene has started.
class DrawStep : public FrameService {
public:
    DrawStep(std::function<void(Scene&)> draw, std::function<void()> started)
        : draw_(std::move(draw)), started_(std::move(started)) {}
    void draw(Scene& scene) override { draw_(scene); }
    void scene_started(Scene&) override { started_(); }

private:
    std::function<void(Scene&)> draw_;
    std::function<void()> started_;
};

int fail(std::string_view message) {
    fmt::print(stderr, "nightward play: {}\n", message);
    return 1;
}

class Session {
public:
    Session(const PlayOptions& o, GlWindow& window, Engine& engine)
        : o_(o),
          window_(window),
          engine_(engine),
          input_(engine),
          ads_(engine),
          settings_screen_(
              engine, settings_, [this] { return !ads_.active() && !input_.wants_relative_mouse(); },
              [this] { settings_changed(); }, o.languages) {
        // The test ads cover everything, the settings screen the game.
        input_.set_overlay([this](Vec2 p) { return ads_.active() ? ads_.tap(p) : settings_screen_.tap(p); },
                           [this] { return ads_.active() || settings_screen_.open(); },
                           [this](Vec2 p) { settings_screen_.drag(p); });
    }

    bool init(std::string& error) {
        settings_ = PlayerSettings::load(engine_.store());
        if (o_.brightness) settings_.brightness = *o_.brightness;
        settings_.clamp_all();
        input_.set_settings(settings_);
        if (!scene_.init(window_.is_es(), engine_.assets().dir(), error)) return false;
        if (o_.screenshot_at.empty()) start_sound();
        apply_volumes();
        if (!ui_.init(window_.is_es(), error)) return false;
        engine_.add_service(std::make_unique<DrawStep>([this](Scene& s) { draw(s); }, [this] { apply_language(); }));
        return true;
    }

    void draw(Scene& scene) {
        int w = 0, h = 0;
        window_.drawable_size(w, h);
        RenderWorld* world = engine_.service<RenderWorld>();
        const RenderSettings settings = world ? world->settings() : RenderSettings{};
        const QualityProfile quality = quality_profile(engine_.quality_level());
        build_scene_view(scene, settings, h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f, quality, view_);
        scene_.draw(view_, w, h, quality, settings_.brightness);
        // Without a listener in the scene, sounds are heard from where the camera is.
        if (AudioSystem* audio = engine_.service<AudioSystem>(); sound_ && audio && !audio->listener())
            sound_->set_listener(view_.camera.position, view_.camera.rotation);
        UiDrawState state;
        state.pressed_object = input_.pressed_object();
        if (input_.touch_seen())
            if (TouchControls* t = input_.touch_controls()) {
                state.touch = t;
                state.touch_opacity = settings_.touch_opacity;
                state.stick_value = {engine_.input().get_axis_raw(t->move_x_axis), engine_.input().get_axis_raw(t->move_y_axis)};
            }
        state.overlay = [this, w, h](ImDrawList& list) {
            if (settings_.subtitles && o_.dialog_lines && !settings_screen_.open())
                draw_subtitles(list, ui_, o_.dialog_lines(engine_), static_cast<float>(w), static_cast<float>(h));
            settings_screen_.draw(list, ui_);
            ads_.draw(list, ui_);
        };
        static const UiPicture nothing;
        auto* ui = engine_.service<UiService>();
        ui_.draw(ui ? ui->picture() : nothing, scene, view_, w, h, state);
    }

    void sync_screen_size() {
        int w = 0, h = 0;
        window_.drawable_size(w, h);
        if (w > 0 && h > 0 && (w != engine_.screen_width() || h != engine_.screen_height())) engine_.set_screen_size(w, h);
    }

    // Screenshots: frames on the virtual clock, a PNG after each frame that reaches a moment.
    int run_screenshots() {
        const double dt = engine_.frame_interval();
        long long done = 0;
        for (double seconds : o_.screenshot_at) {
            const long long target = std::max(1LL, static_cast<long long>(std::ceil(seconds * o_.fps - 1e-9)));
            while (done < target) {
                pump_events();
                sync_screen_size();
                input_.begin_frame(static_cast<float>(dt));
                engine_.run_frame(dt);
                ++done;
                if (done == target) {
                    int w = 0, h = 0;
                    window_.drawable_size(w, h);
                    const std::filesystem::path file = screenshot_path(o_.out_dir, engine_.active_scene_name(), seconds);
                    std::string error;
                    if (!write_png(read_framebuffer(w, h), file, error)) return fail(error);
                    fmt::print("screenshot {}\n", file.string());
                }
                window_.swap();
            }
        }
        return 0;
    }

    // A person plays: real time, events in, one frame per swap.
    int run_interactive() {
        ApplicationSettings& app = Application::instance(engine_).settings();
        app.headless = false;
        // The system's own way of opening an address, after the application's http(s) check.
        app.open_url = [](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; };
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        const double min_frame = o_.max_frame_rate > 0 ? 1.0 / o_.max_frame_rate : 0;
        while (!quit_ && !Application::instance(engine_).quit_requested()) {
            pump_events();
            if (paused_) {
                SDL_WaitEventTimeout(nullptr, 100);
                last = SDL_GetPerformanceCounter();
                continue;
            }
            SDL_SetRelativeMouseMode(input_.wants_relative_mouse() ? SDL_TRUE : SDL_FALSE);
            const Uint64 now = SDL_GetPerformanceCounter();
            // A long stall (a debugger, a dragged window) counts as one slow frame, not a jump.
            const double dt = std::clamp(static_cast<double>(now - last) / frequency, 0.0, 0.25);
            last = now;
            sync_screen_size();
            input_.begin_frame(static_cast<float>(dt));
            engine_.run_frame(dt);
            window_.swap();
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < min_frame) SDL_Delay(static_cast<Uint32>((min_frame - spent) * 1000));
        }
        settings_screen_.close();  // what the player set is kept, even with the screen still open
        engine_.store().commit();
        return 0;
    }

private:
    // A person hears the game: the audio system's output becomes OpenAL on the sound device.
    // Screenshot runs (and machines without sound) keep the silent output.
    void start_sound() {
        std::string error;
        auto backend = OpenAlBackend::open(error);
        if (!backend) {
            log::warningf("No sound: {}; the game plays silent", error);
            return;
        }
        sound_ = backend.get();
        // Before the scene starts, so no source has a voice on the silent output yet.
        if (AudioSystem* old = engine_.service<AudioSystem>()) engine_.remove_service(old);
        engine_.add_service(std::make_unique<AudioSystem>(std::move(backend)));
    }

    // A change on the settings screen applies at once: look, touch layout, sound; brightness
    // is read at every frame's drawing.
    void settings_changed() {
        input_.set_settings(settings_);
        apply_volumes();
        apply_language();
    }

    void apply_language() {
        if (o_.apply_language) o_.apply_language(engine_, settings_.language);
    }

    // The player's music and effects volumes, on whichever output plays.
    void apply_volumes() {
        if (AudioSystem* audio = engine_.service<AudioSystem>())
            audio->set_player_volumes(settings_.music_volume, settings_.effects_volume);
    }

    void set_background(bool background) {
        if (background == paused_) return;
        paused_ = background;
        // Whatever the game changed is on disk before the system may end a background app.
        if (background) {
            if (settings_screen_.open()) settings_.save(engine_.store());
            engine_.store().commit();
        }
        if (auto* audio = engine_.service<AudioSystem>()) audio->backend().pause_all(background || engine_.audio_paused());
    }

    void pump_events() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit_ = true; break;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND: set_background(true); break;
                case SDL_APP_DIDENTERFOREGROUND: set_background(false); break;
                case SDL_WINDOWEVENT:
                    if (o_.screenshot_at.empty()) {
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                            set_background(true);
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                            set_background(false);
                    }
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
                        window_.set_fullscreen(!window_.fullscreen());
                        break;
                    }
                    // Escape closes the settings screen rather than reaching the game.
                    if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && settings_screen_.open()) {
                        settings_screen_.close();
                        break;
                    }
                    input_.handle(e);
                    break;
                default: input_.handle(e); break;
            }
        }
    }

    const PlayOptions& o_;
    GlWindow& window_;
    Engine& engine_;
    InputMapper input_;
    PlayerSettings settings_;
    SceneRenderer scene_;
    UiRenderer ui_;
    TestAdsOverlay ads_;
    SettingsScreen settings_screen_;
    OpenAlBackend* sound_ = nullptr;  // owned by the audio system, when there is sound
    SceneView view_;
    bool paused_ = false;
    bool quit_ = false;
};

}  // namespace

std::string player_store_path() {
    for (const char* name : {"NIGHTWARD_STORE", "XDG_DATA_HOME", "HOME"})
        if (const char* v = std::getenv(name); v && *v) return SettingsStore::default_path();
    if (char* pref = SDL_GetPrefPath("Nightward", "nightward")) {
        std::string path = std::string(pref) + "progress.db";
        SDL_free(pref);
        return path;
    }
    return SettingsStore::default_path();  // says that nothing is saved this session
}

std::filesystem::path screenshot_path(const std::filesystem::path& out_dir, const std::string& scene, double seconds) {
    return out_dir / fmt::format("{}-{}s.png", scene, seconds);
}

int run_play(const PlayOptions& o) {
    // Touches are touches and mouse clicks are clicks: no event stands in for the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const bool screenshots = !o.screenshot_at.empty();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return fail(fmt::format("no video device ({}); without a display set SDL_VIDEODRIVER=offscreen", SDL_GetError()));
    if (!screenshots) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no gamepad is no problem
    int code = 0;
    {
        WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.hidden = screenshots;
        wo.fullscreen = o.fullscreen;
        wo.vsync = !screenshots;
        std::string error;
        auto window = GlWindow::open(wo, error);
        if (!window) return fail(error);
        EngineConfig config;
        config.store_path = o.store_path;
        config.content_dir = o.content_dir;
        config.fps = o.fps;
        config.seed = o.seed;
        Engine engine(config);
        if (o.quality) QualitySettings::set_level(engine, *o.quality);
        int w = 0, h = 0;
        window->drawable_size(w, h);
        if (w > 0 && h > 0) engine.set_screen_size(w, h);
        Session session(o, *window, engine);
        if (!session.init(error)) {
            code = fail(error);
        } else if (!engine.start_scene(o.scene)) {
            code = 1;  // the loader said why
        } else {
            engine.set_timeline(o.timeline);
            code = screenshots ? session.run_screenshots() : session.run_interactive();
            engine.set_timeline(nullptr);
        }
    }
    // SDL stays initialised and the GL driver loaded until the process ends (gl_window.cpp).
    return code;
}

}  // namespace nw::frontend
