/*
 * Prepares the mode selection screen and carries the player's choice into the next scene. on_start
 * settles modeUnlocked, from the store or from the scene in test mode, and unlocks the buttons up
 * to it. A mode button then goes through choose, which stores the selection before the scene is
 * loaded.
 */
#include "game_flow/level_selection.h"

#include "game_flow/stored_progress.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/selectable.h"

namespace nw::game {

void LevelSelection::describe(nw::Describe<LevelSelection>& d) {
    d.field("modeUnlocked", &LevelSelection::modeUnlocked);
    d.field("testLevel", &LevelSelection::testLevel);
    d.field("levelNum", &LevelSelection::levelNum);
    d.op("OnHospitalMode", &LevelSelection::OnHospitalMode);
    d.op("OnForestMode", &LevelSelection::OnForestMode);
    d.op("OnGraveyardMode", &LevelSelection::OnGraveyardMode);
    d.op("SelectScene", &LevelSelection::SelectScene);
}

void LevelSelection::on_start() {
    engine().thaw();
    nw::SettingsStore& store = engine().store();
    if (testLevel) stored_progress::write(store, progress_key::mode_unlock, modeUnlocked);
    else modeUnlocked = stored_progress::read(store, progress_key::mode_unlock);

    // The bound is inclusive because modeUnlocked is a mode number and not a count: 1 unlocks
    // buttons 0 and 1.
    for (int i = 0; i <= modeUnlocked; ++i) {
        if (static_cast<size_t>(i) >= levelNum.size()) {
            nw::log::errorf("LevelSelection: mode {} is unlocked but levelNum lists {} mode buttons", modeUnlocked,
                            levelNum.size());
            // With 3 buttons and a stored 3, buttons 0 to 2 are unlocked before this return, and
            // the lookup after the loop is not reached with an index past the list.
            return;
        }
        unlock(static_cast<size_t>(i));
    }
    // A negative number skips the loop altogether, so it has to be caught here, before the cast
    // turns it into a huge index.
    if (modeUnlocked < 0) {
        nw::log::errorf("LevelSelection: the unlocked mode {} is below 0; no mode button is switched on",
                        modeUnlocked);
        return;
    }
    levelNum[static_cast<size_t>(modeUnlocked)]->set_active(true);
}

void LevelSelection::unlock(size_t index) {
    nw::SceneObject& button_object = *levelNum[index];
    // Cover and button are handled separately: when one is missing it is logged and the other is
    // still set.
    if (button_object.children().empty()) {
        nw::log::errorf("LevelSelection: mode button {} ('{}') has no lock cover child", index, button_object.name());
    } else {
        button_object.children().front()->set_active(false);
    }
    if (nw::Button* button = button_object.get_component<nw::Button>()) {
        button->set_interactable(true);
    } else {
        nw::log::errorf("LevelSelection: mode button {} ('{}') carries no Button", index, button_object.name());
    }
}

void LevelSelection::choose(int selected_scene_index, const std::string& scn) {
    // Written before the load, so the scene that opens can already read the choice.
    stored_progress::write(engine().store(), progress_key::selected_scene_index, selected_scene_index);
    engine().load_scene(scn);
}

// The stored index is one above the mode's button number: hospital is button 0 and stores 1.
void LevelSelection::OnHospitalMode(const std::string& scn) { choose(1, scn); }
void LevelSelection::OnForestMode(const std::string& scn) { choose(2, scn); }
void LevelSelection::OnGraveyardMode(const std::string& scn) { choose(3, scn); }
// Stores no selection, so the index from an earlier mode button remains in the store.
void LevelSelection::SelectScene(const std::string& scn) { engine().load_scene(scn); }

}  // namespace nw::game
