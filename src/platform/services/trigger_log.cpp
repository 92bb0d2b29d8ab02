/*
 * Turns the physics callbacks of its object into log lines, each starting with the name from
 * who().
 */
#include "platform/services/trigger_log.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace nw {

void TriggerLog::describe(Describe<TriggerLog>& d) { d.field("prefix", &TriggerLog::prefix); }

// Worked out for each line, so a changed prefix or object name shows from the next event.
std::string TriggerLog::who() const { return prefix.empty() ? object().name() : prefix; }

void TriggerLog::on_trigger_enter(Collider& other) { log::infof("{}: {} entered", who(), other.object().name()); }

void TriggerLog::on_trigger_leave(Collider& other) { log::infof("{}: {} left", who(), other.object().name()); }

void TriggerLog::on_collision_enter(Collision& collision) {
    // A collision may carry no object, hence the fallback word.
    log::infof("{}: hit {}", who(), collision.object ? collision.object->name() : std::string("something"));
}

}  // namespace nw
