#pragma once
// WaypointController: an ordered list of waypoints a designer lays out for a creature. It has
// no behaviour of its own; its fields are there for scene data and for whoever reads them.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class WaypointController : public nw::Component {
    NW_COMPONENT(WaypointController)

    std::vector<nw::Ref<nw::SceneObject>> waypoints;

private:
    nw::Ref<nw::SceneObject> targetwaypoint;
    int targetWaypointIndex = 0;
    float minDistance = 0.1f;
    int lastWaypointIndex = 0;
};

}  // namespace nw::game
