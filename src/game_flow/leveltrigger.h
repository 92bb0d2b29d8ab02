#pragma once
// leveltrigger: a level's goal. The first collider tagged playerTag that enters its trigger
// volume starts the flow controller's level-complete sequence; the goal then deactivates its
// own object, so it fires once per scene load.

#include <string>

#include "platform/core/component.h"

namespace nw::game {

class leveltrigger : public nw::Component {
    NW_COMPONENT(leveltrigger)

    std::string playerTag;  // compared exactly, case included

    void on_trigger_enter(nw::Collider& other) override;
};

}  // namespace nw::game
