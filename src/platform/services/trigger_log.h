#pragma once
// TriggerLog: writes an information line for every trigger enter and leave and every collision
// its object receives, so designers can watch a volume or a body work in a headless run.

#include <string>

#include "platform/core/component.h"

namespace nw {

class TriggerLog : public Component {
    NW_COMPONENT(TriggerLog)

    std::string prefix;  // written before each line; the object's name when empty

    void on_trigger_enter(Collider& other) override;
    void on_trigger_leave(Collider& other) override;
    void on_collision_enter(Collision& collision) override;

private:
    std::string who() const;
};

}  // namespace nw
