#pragma once
// LevelManager: picks the level of a mode's gameplay scene from the mode's stored progress (or
// the scene's own levelNum in test mode), places the player at that level's spawn point and
// activates the level. Every level object of the scene stays inactive until chosen.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class LevelManager : public nw::Component {
    NW_COMPONENT(LevelManager)

    // The most recently created level manager; nothing reads it.
    static inline nw::SingleInstance<LevelManager> instance;

    std::string unlockPref;  // the same progress key as the scene's GameManager
    int levelNum = 0;
    bool testMode = false;  // play levelNum from the scene data, whatever the store holds
    std::vector<nw::Ref<nw::SceneObject>> levels;
    nw::Ref<nw::SceneObject> gb;  // not used
    std::vector<nw::Ref<nw::SceneObject>> playerSpawn;
    nw::Ref<nw::SceneObject> playerObj;

    // Puts playerObj at the spawn point of levelNum and activates that level.
    void SpawnPlayer();
    // Activates the level levelNum only.
    void OpenLevel();

    void on_create() override;
    void on_start() override;

private:
    // False, after an error line, when levelNum is outside `list`.
    bool in_range(const std::vector<nw::Ref<nw::SceneObject>>& list, const char* field) const;
};

}  // namespace nw::game
