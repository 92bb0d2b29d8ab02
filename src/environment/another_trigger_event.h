#pragma once
// AnotherTriggerEvent: a counted trigger volume for the level's progress bar. Before its first
// frame it sets the stored "TriggerCounter" to 0. The first collider with the tag `otherTag`
// to enter turns off the box collider on this object (so the volume counts once), fires
// OnTriggerEnterEvent and adds 1 to "TriggerCounter". A ProgressTracker reads the counter.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/ref.h"

namespace nw::game {

class AnotherTriggerEvent : public Component {
    NW_COMPONENT(AnotherTriggerEvent)

    static constexpr std::string_view counter_key = "TriggerCounter";

    std::string otherTag;
    EventList OnTriggerEnterEvent;
    int counter = 0;

    void on_start() override;
    void on_trigger_enter(Collider& other) override;

private:
    Ref<SceneObject> otherObj;
};

}  // namespace nw::game
