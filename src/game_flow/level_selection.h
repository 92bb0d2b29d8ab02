#pragma once
// LevelSelection: the mode selection screen. One button per mode (0 hospital, 1 forest,
// 2 graveyard); before its first frame it unlocks the buttons up to the highest unlocked mode
// ("ModeUnlock"): each loses its lock cover (its first child) and becomes pressable, and the
// last unlocked one is switched on. A mode button stores the choice for the loading screen
// ("SelectedSceneIndex", counting from 1) and loads the scene its binding names.
//
// In test mode the scene's `modeUnlocked` is written to the store instead of being read.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class LevelSelection : public nw::Component {
    NW_COMPONENT(LevelSelection)

    int modeUnlocked = 0;
    bool testLevel = false;
    std::vector<nw::Ref<nw::SceneObject>> levelNum;

    void OnHospitalMode(const std::string& scn);
    void OnForestMode(const std::string& scn);
    void OnGraveyardMode(const std::string& scn);
    void SelectScene(const std::string& scn);

    void on_start() override;

private:
    void choose(int selected_scene_index, const std::string& scn);
    // Takes the lock cover off button `index` and makes its button pressable.
    void unlock(size_t index);
};

}  // namespace nw::game
