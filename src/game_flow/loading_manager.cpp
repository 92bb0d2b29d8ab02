/*
 * Runs the loading screen as one routine that waits, starts a background load and redraws the
 * progress once a frame until the load is done. OnLoadEnvScene and OnSelectSceneToLoad differ only
 * in how they choose the scene name; both end in load(). Nothing here starts a load by itself:
 * on_enable and on_start just fire their event lists, whose entries call the operations registered
 * in describe().
 */
#include "game_flow/loading_manager.h"

#include "game_flow/number_text.h"
#include "game_flow/stored_progress.h"
#include "monetisation/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/scenes/background_load.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace nw::game {

void LoadingManager::describe(nw::Describe<LoadingManager>& d) {
    d.field("OnstartEvent", &LoadingManager::OnstartEvent);
    d.field("OnEnableEvent", &LoadingManager::OnEnableEvent);
    d.field("loadingText", &LoadingManager::loadingText);
    d.field("filler", &LoadingManager::filler);
    d.field("SceneToLoad", &LoadingManager::SceneToLoad);
    d.state("loading_scene", &LoadingManager::loading_scene);
    d.state("load_progress", &LoadingManager::load_progress);

    d.op("OnLoadEnvScene", &LoadingManager::OnLoadEnvScene);
    d.op("OnSelectSceneToLoad", &LoadingManager::OnSelectSceneToLoad);
    d.op("TimeVolume", &LoadingManager::TimeVolume);
    d.op("LateCallInterstitial", &LoadingManager::LateCallInterstitial);
    d.op("AdmobInterstital", &LoadingManager::AdmobInterstital);
    d.op("ShowBigBanner", &LoadingManager::ShowBigBanner);
    d.op("HideSmartBanner", &LoadingManager::HideSmartBanner);
}

// The views point at string literals, so they stay valid after the return. The empty view for
// other values, such as the 0 of a key never written, tells OnLoadEnvScene to keep SceneToLoad.
std::string_view LoadingManager::scene_for_mode(int selected_scene_index) {
    switch (selected_scene_index) {
        case 1: return "GamePlayHospital";
        case 2: return "GamePlayForest";
        case 3: return "GamePlayGraveyard";
        default: return {};
    }
}

void LoadingManager::on_enable() { OnEnableEvent.invoke(); }

void LoadingManager::on_start() { OnstartEvent.invoke(); }

void LoadingManager::OnLoadEnvScene() {
    // The volume stays at 0 through the load; of the operations here, TimeVolume is the one that
    // brings it back.
    engine().set_audio_volume(0);
    const std::string_view chosen =
        scene_for_mode(stored_progress::read(engine().store(), progress_key::selected_scene_index));
    // The choice overwrites the field, so the name from the scene data is gone for later calls on
    // this component.
    if (!chosen.empty()) SceneToLoad = std::string(chosen);
    start_routine(load(SceneToLoad));
}

void LoadingManager::OnSelectSceneToLoad(const std::string& scene) { start_routine(load(scene)); }

void LoadingManager::TimeVolume() { engine().thaw(); }

// The string is the name describe() registers for the operation, so the two have to change
// together.
void LoadingManager::LateCallInterstitial() { invoke("AdmobInterstital", interstitial_delay); }

void LoadingManager::AdmobInterstital() { AdsManager::request_interstitial(engine()); }

void LoadingManager::ShowBigBanner() {}

void LoadingManager::HideSmartBanner() {}

// Takes the name by value: the routine outlives the call that started it, so a reference could
// dangle during the hold.
nw::Routine LoadingManager::load(std::string scene) {
    // The hold counts real time: it passes even when the screen opens frozen.
    co_await nw::wait_real_seconds(hold_seconds);
    co_await nw::next_frame();

    // A name the build does not list is refused with an error line; the screen stays as it is.
    std::shared_ptr<nw::SceneLoadOperation> operation = engine().load_scene_async(scene);
    // This check comes before any state is written, so a refused name never appears in
    // loading_scene.
    if (!operation) co_return;
    operation->allow_scene_activation = false;
    loading_scene = scene;
    // Held back, the load stops at 0.9: that is when the screen lets the new scene in, which
    // ends this routine with the screen.
    while (!operation->is_done()) {
        load_progress = operation->progress();
        // A progress of 0.456 gives 45.6 and prints "46%"; the bar gets the unrounded 0.456.
        loadingText->set_text(fixed_no_decimals(load_progress * 100.0) + "%");
        filler->set_fill_amount(load_progress);
        // Without this the operation would stay held back and the loop would never see it done.
        if (load_progress >= activation_progress) operation->allow_scene_activation = true;
        co_await nw::next_frame();
    }
}

}  // namespace nw::game
