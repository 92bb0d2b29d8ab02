/*
 * Describes the waypoint data by name and does no work per frame: the waypoint list is a field,
 * the target, the indices and the minimum distance are state.
 */
#include "actors/enemies/waypoint_controller.h"

#include "platform/core/scene_object.h"

namespace nw::game {

void WaypointController::describe(nw::Describe<WaypointController>& d) {
    d.field("waypoints", &WaypointController::waypoints);
    d.state("targetwaypoint", &WaypointController::targetwaypoint);
    d.state("targetWaypointIndex", &WaypointController::targetWaypointIndex);
    d.state("minDistance", &WaypointController::minDistance);
    d.state("lastWaypointIndex", &WaypointController::lastWaypointIndex);
}

}  // namespace nw::game
