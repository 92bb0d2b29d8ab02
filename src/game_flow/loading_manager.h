#pragma once
// LoadingManager: the loading screen. It holds the screen for 10 seconds of real time, then
// loads the gameplay scene in the background, showing the progress as a percentage ("46%")
// and as the fill of a bar, and lets the new scene replace the screen once the load reaches
// 0.9. OnLoadEnvScene picks the scene from the mode the selection screen stored
// ("SelectedSceneIndex": 1 hospital, 2 forest, 3 graveyard); any other stored value loads
// `SceneToLoad` as the scene data gives it. Its two event lists decide which operation runs.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/ref.h"

namespace nw {
class Image;
class SceneLoadOperation;
class Text;
}  // namespace nw

namespace nw::game {

class LoadingManager : public nw::Component {
    NW_COMPONENT(LoadingManager)

    static constexpr double hold_seconds = 10;        // real time
    static constexpr float activation_progress = 0.9f;
    static constexpr double interstitial_delay = 8;   // game time

    nw::EventList OnstartEvent;
    nw::EventList OnEnableEvent;
    nw::Ref<nw::Text> loadingText;
    nw::Ref<nw::Image> filler;
    std::string SceneToLoad;

    // The loading routine's state, for snapshots: the scene being loaded and its progress.
    std::string loading_scene;
    float load_progress = 0;

    // The gameplay scene of a stored mode choice, or empty for a value that names none.
    static std::string_view scene_for_mode(int selected_scene_index);

    // Mutes audio, picks the scene from the stored mode choice and starts the loading routine.
    void OnLoadEnvScene();
    // Starts the loading routine for `scene`.
    void OnSelectSceneToLoad(const std::string& scene);
    // Time scale 1, audio volume 1, audio pause off.
    void TimeVolume();
    // Asks for an interstitial after 8 seconds of game time (inside the hold, unless frozen).
    void LateCallInterstitial();
    // Asks the ads package for an interstitial from any advertiser.
    void AdmobInterstital();
    // The loading screen shows no banner: these two do nothing.
    void ShowBigBanner();
    void HideSmartBanner();

    void on_enable() override;
    void on_start() override;

private:
    nw::Routine load(std::string scene);
};

}  // namespace nw::game
