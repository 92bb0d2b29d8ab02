#pragma once
// NavMeshSettings: put on any object of a scene, it tells the bake of that scene's navigation
// mesh how big its agents are and how steep and high they may climb. Without one the scene
// bakes with the defaults.

#include "platform/core/component.h"
#include "platform/nav/nav_mesh.h"

namespace nw {

class NavMeshSettings : public Component {
    NW_COMPONENT(NavMeshSettings)

    float agent_radius = NavBakeSettings{}.agent_radius;
    float agent_height = NavBakeSettings{}.agent_height;
    float step_height = NavBakeSettings{}.step_height;
    float max_slope = NavBakeSettings{}.max_slope;  // degrees
    float cell_size = NavBakeSettings{}.cell_size;

    NavBakeSettings bake_settings() const;
};

}  // namespace nw
