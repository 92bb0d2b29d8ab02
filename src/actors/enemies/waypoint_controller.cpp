#include "actors/enemies/waypoint_controller.h"

#include "platform/core/scene_object.h"

namespace nw::game {

void WaypointController::describe(nw::Describe<WaypointController>& d) {
    d.field("waypoints", &WaypointController::waypoints);
    d.state("targetwaypoint", &WaypointController::targetwaypoint);
    d.state("targetWaypointIndex", &WaypointController::targetWaypointIndex, 0);
    d.state("minDistance", &WaypointController::minDistance, 0.1f);
    d.state("lastWaypointIndex", &WaypointController::lastWaypointIndex, 0);
}

}  // namespace nw::game
