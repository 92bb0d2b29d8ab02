/*
 * Registers the marker's one editable field and picks its colour from it; any type other than
 * FLAP_PIVOT falls through to green.
 */
#include "door_kit/doors/gizmo_visual.h"

namespace nw::game {

void GizmoVisual::describe(nw::Describe<GizmoVisual>& d) {
    d.field("gizmo_type", &GizmoVisual::gizmo_type);
}

nw::Color GizmoVisual::marker_color() const {
    if (gizmo_type == GIZMO_TYPE::FLAP_PIVOT) return {1, 0.92156863f, 0.015686275f, 1};
    return nw::Color::green();
}

}  // namespace nw::game
