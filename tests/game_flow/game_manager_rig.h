#pragma once
// A gameplay scene for flow-controller tests: a HUD canvas, the level-complete and game-over
// screens (inactive), a player with a rigid body, and a GameManager whose fields a test fills
// before it is created, as scene data would.

#include <string>

#include "game_flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/canvas.h"

namespace nw::game::test {

inline constexpr double frame_dt = 1.0 / 60;
inline constexpr const char* progress_key_name = "HospitalLevel";

struct FlowRig {
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene;
    nw::Canvas* hud = nullptr;
    nw::SceneObject* complete_screen = nullptr;
    nw::SceneObject* over_screen = nullptr;
    nw::SceneObject* player = nullptr;

    FlowRig() : scene(engine.reset_scene("GamePlayHospital")) {
        nw::type_of<GameManager>();
        hud = scene.create_object("HUD")->add_component<nw::Canvas>();
        complete_screen = scene.create_object("LevelComplete");
        complete_screen->set_active(false);
        over_screen = scene.create_object("GameOver");
        over_screen->set_active(false);
        player = scene.create_object("Player");
        player->add_component<nw::RigidBody>()->use_gravity = false;
    }

    // A controller wired to the rig's objects; `setup` changes fields before it is created.
    template <class F>
    GameManager* manager(F setup, const char* name = "GameManager") {
        scene.begin_batch();
        auto* gm = scene.create_object(name)->add_component<GameManager>();
        gm->unlockPref = progress_key_name;
        gm->unlockPrefNextMode = "ModeUnlock";
        gm->unlockPrefNextModeNumber = 1;
        gm->gameplayCanvas = hud;
        gm->gameComplete = complete_screen;
        gm->gameOver = over_screen;
        gm->player = player;
        setup(*gm);
        scene.end_batch();
        return gm;
    }
    GameManager* manager() {
        return manager([](GameManager&) {});
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.run_frame(frame_dt);
    }
    // Frames of real time; scaled time follows the time scale.
    void real_seconds(double s) { frames(static_cast<int>(s / frame_dt + 0.5)); }

    bool frozen() const {
        return engine.clock().time_scale() == 0 && engine.audio_volume() == 0 && engine.audio_paused();
    }
    bool thawed() const {
        return engine.clock().time_scale() == 1 && engine.audio_volume() == 1 && !engine.audio_paused();
    }
    // Interstitials asked of the advertising package, shown or not.
    int interstitials_asked() const {
        return capture.count(nw::LogLevel::Info, "showing interstitial") +
               capture.count(nw::LogLevel::Info, "no interstitial");
    }
    int stored(const char* key) { return engine.store().get_int(key); }
};

}  // namespace nw::game::test
