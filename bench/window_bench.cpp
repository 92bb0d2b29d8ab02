// The frame in the window: a scene's frame run and drawn at 1280 x 720 (the 3D picture, the UI
// picture, glFinish so the GPU's work counts), at each quality level. Without a display it
// draws offscreen through EGL (Mesa's software renderer when there is no GPU).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <epoxy/gl.h>

#include "game_types/register_game_types.h"
#include "frontend/gl_window.h"
#include "frontend/scene_renderer.h"
#include "frontend/scene_view.h"
#include "frontend/ui_renderer.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/timeline/timeline.h"
#include "platform/render/render_world.h"
#include "platform/ui/ui_service.h"

namespace {

void BM_WindowFrame(benchmark::State& state, const char* scene_name, const char* input) {
    const int quality = static_cast<int>(state.range(0));
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Every type the command registers, so the gameplay scenes load as they do in play.
    nw::game::register_game_types();
    nw::frontend::WindowOptions wo;
    wo.hidden = true;
    wo.vsync = false;
    std::string error;
    auto window = nw::frontend::GlWindow::open(wo, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    nw::CaptureSink quiet;  // the scene's own log lines
    nw::EngineConfig config;
    config.content_dir = NW_CONTENT_DIR;
    config.seed = 7;
    nw::Engine engine(config);
    engine.set_quality_level(quality);
    int w = 0, h = 0;
    window->drawable_size(w, h);
    engine.set_screen_size(w, h);
    nw::frontend::SceneRenderer renderer;
    nw::frontend::UiRenderer ui;
    if (!renderer.init(window->is_es(), engine.assets().dir(), error) || !ui.init(window->is_es(), error) ||
        !engine.start_scene(scene_name)) {
        state.SkipWithError("the scene or the renderer could not start");
        return;
    }
    std::optional<nw::Timeline> timeline;
    if (*input) timeline = nw::Timeline::load_file(std::string(NW_CONTENT_DIR) + "/input/" + input);
    if (timeline) engine.set_timeline(&*timeline);
    nw::frontend::SceneView view;
    const auto profile = nw::frontend::quality_profile(quality);
    auto frame = [&] {
        engine.run_frame(1.0 / 60);
        build_scene_view(engine.scene(), engine.service<nw::RenderWorld>()->settings(), static_cast<float>(w) / static_cast<float>(h), profile, view);
        renderer.draw(view, w, h, profile, 1);
        ui.draw(engine.service<nw::UiService>()->picture(), engine.scene(), view, w, h, {});
        glFinish();
        window->swap();
    };
    // The first frames compile the driver's shaders and start the scene: not a steady frame.
    for (int i = 0; i < 5; ++i) frame();
    long long shapes = 0, frames = 0;
    for (auto _ : state) {
        frame();
        shapes += static_cast<long long>(view.items.size());
        ++frames;
    }
    engine.set_timeline(nullptr);
    state.counters["shapes_drawn"] = static_cast<double>(shapes) / static_cast<double>(frames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetLabel(window->renderer());
}

BENCHMARK_CAPTURE(BM_WindowFrame, Corridor, "Corridor", "corridor.json")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowFrame, Archive, "Archive", "archive.json")->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// The gameplay scenes, each a whole mode's six levels: the heaviest scenes of the build. No
// timeline: the player stands where the level starts.
BENCHMARK_CAPTURE(BM_WindowFrame, Hospital, "GamePlayHospital", "")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowFrame, Forest, "GamePlayForest", "")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowFrame, Graveyard, "GamePlayGraveyard", "")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
