/*
 * Lists the agent and sampling values by name and copies them into the settings that NavWorld
 * hands to the bake.
 */
#include "platform/nav/nav_mesh_settings.h"

namespace nw {

void NavMeshSettings::describe(Describe<NavMeshSettings>& d) {
    d.field("agent_radius", &NavMeshSettings::agent_radius);
    d.field("agent_height", &NavMeshSettings::agent_height);
    d.field("step_height", &NavMeshSettings::step_height);
    d.field("max_slope", &NavMeshSettings::max_slope);
    d.field("cell_size", &NavMeshSettings::cell_size);
}

NavBakeSettings NavMeshSettings::bake_settings() const {
    // The component has no field for cell_height, so it keeps its default of 0.2.
    NavBakeSettings s;
    s.agent_radius = agent_radius;
    s.agent_height = agent_height;
    s.step_height = step_height;
    s.max_slope = max_slope;
    s.cell_size = cell_size;
    return s;
}

}  // namespace nw
