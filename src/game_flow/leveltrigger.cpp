/*
 * Ends a level when the player arrives: a tag match on the entering collider hands the completion
 * sequence to GameManager's live instance and then switches this object off.
 */
#include "game_flow/leveltrigger.h"

#include "game_flow/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace nw::game {

void leveltrigger::describe(nw::Describe<leveltrigger>& d) {
    d.field("playerTag", &leveltrigger::playerTag);
    d.relies_on_instance<GameManager>();  // the level is completed through it
}

void leveltrigger::on_trigger_enter(nw::Collider& other) {
    if (other.object().tag() != playerTag) return;
    GameManager* manager = GameManager::Instance.get();
    if (!manager) {
        nw::log::errorf("leveltrigger on '{}': the player reached the goal but the scene has no GameManager",
                        object().name());
        return;
    }
    // The routine is started on the manager, not on this component, because the next line
    // deactivates this object.
    manager->start_routine(manager->OnLevelCompleteEnum());
    object().set_active(false);
}

}  // namespace nw::game
