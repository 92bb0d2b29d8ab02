#pragma once
// OnTriggerEnvent: a trigger volume that fires event lists. A collider with the tag `otherTag`
// entering fires OnTriggerEnterEvent and is remembered; any collider leaving, tagged or not,
// fires OnTriggerExitEvent; a collision with a tagged object fires OnCollisionEnterEvent.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/ref.h"

namespace nw::game {

class OnTriggerEnvent : public Component {
    NW_COMPONENT(OnTriggerEnvent)

    EventList OnTriggerEnterEvent;
    EventList OnTriggerExitEvent;
    EventList OnCollisionEnterEvent;
    std::string otherTag;

    // Activates (true) or deactivates (false) the object that last entered with the tag.
    void SetOtherActive(bool active);

    void on_trigger_enter(Collider& other) override;
    void on_trigger_leave(Collider& other) override;
    void on_collision_enter(Collision& collision) override;

private:
    Ref<SceneObject> otherObj;
};

}  // namespace nw::game
