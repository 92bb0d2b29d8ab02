#pragma once
// Small levels for the navigation tests, made of boxes like a scene's static colliders.

#include "platform/nav/nav_geometry.h"

namespace nw::test {

// A square floor whose top is at y = 0.
inline void add_floor(NavGeometry& g, float size) { g.add_box(Mat4::identity(), {0, -0.5f, 0}, {size, 1, size}); }

// A wall along x through the middle of the floor, `length` long, 0.4 thick and 2 high.
inline constexpr float wall_thickness = 0.4f;
inline void add_wall(NavGeometry& g, float length) {
    g.add_box(Mat4::identity(), {0, 1, 0}, {length, 2, wall_thickness});
}

// A 20 x 20 floor with a 12 m wall between (0, 0, -5) and (0, 0, 5).
inline NavGeometry floor_with_wall() {
    NavGeometry g;
    add_floor(g, 20);
    add_wall(g, 12);
    return g;
}

}  // namespace nw::test
