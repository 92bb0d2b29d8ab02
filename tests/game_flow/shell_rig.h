#pragma once
// A tiny game-shell scene built in code: an engine on the virtual clock at 60 frames a second
// with the test content folder (its build list holds the shell's scene names), background
// loads read by the end of the frame that asks for them (as in headless runs), an empty scene,
// a muted capture of the log, and helpers to step real time.

#include <string>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/register_types.h"

namespace nw::game::test {

inline nw::EngineConfig shell_config() {
    nw::EngineConfig config;
    config.content_dir = NW_TEST_DATA_DIR "/game_flow";
    config.wait_for_background_reads = true;
    return config;
}

struct ShellRig {
    nw::CaptureSink capture;
    nw::Engine engine{shell_config()};
    nw::Scene* scene = nullptr;

    explicit ShellRig(std::string scene_name = "LoadingScreen") {
        nw::register_platform_types();
        scene = &engine.reset_scene(std::move(scene_name));
    }

    nw::SceneObject* object(std::string name, nw::SceneObject* parent = nullptr) {
        return scene->create_object(std::move(name), parent);
    }
    void frames(int count) { engine.run_frames(count); }
    // Frames covering `seconds` of real time (the time scale does not matter).
    void seconds(double s) { engine.run_seconds(s); }
    nw::SettingsStore& store() { return engine.store(); }
};

}  // namespace nw::game::test
