#pragma once
// GizmoVisual: a scene-editor marker for doors and flap pivots: a solid sphere at the object's
// world position, green for a door, yellow for a flap pivot. It does nothing in a running game;
// an editor view reads marker_color() and marker_radius to draw it.

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/enum_info.h"

namespace nw::game {

enum class GIZMO_TYPE { DOOR, FLAP_PIVOT };

class GizmoVisual : public nw::Component {
    NW_COMPONENT(GizmoVisual)

    static constexpr float marker_radius = 0.1f;

    GIZMO_TYPE gizmo_type = GIZMO_TYPE::DOOR;

    nw::Color marker_color() const;
};

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::GIZMO_TYPE, "DOOR", "FLAP_PIVOT");
