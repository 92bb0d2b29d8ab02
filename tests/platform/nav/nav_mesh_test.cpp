// Baking a navigation mesh from triangles and asking it for points and paths.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/nav/nav_mesh.h"
#include "nav_levels.h"

namespace nw::test {
namespace {

// The least distance, seen from above, between the segment a-b and the wall's footprint
// (|x| <= hx, |z| <= hz); 0 when the segment cuts through it.
float clearance(Vec3 a, Vec3 b, float hx, float hz) {
    float least = std::numeric_limits<float>::max();
    for (int i = 0; i <= 200; ++i) {
        const Vec3 p = lerp(a, b, static_cast<float>(i) / 200);
        least = std::min(least, std::hypot(std::max(std::fabs(p.x) - hx, 0.0f), std::max(std::fabs(p.z) - hz, 0.0f)));
    }
    return least;
}

bool on_ground(const NavMesh& mesh, Vec3 p) {
    const NavPoint at = mesh.nearest_point(p, {0.05f, 0.3f, 0.05f});
    return at.ok() && std::hypot(at.position.x - p.x, at.position.z - p.z) < 0.01f;
}

TEST(NavMesh, APathGoesAroundAWallOverWalkableGround) {
    NavMesh mesh;
    const NavBakeResult baked = mesh.bake(floor_with_wall());
    ASSERT_TRUE(baked.ok()) << baked.detail;
    EXPECT_GT(mesh.polygon_count(), 0);

    const Vec3 a{0, 0, -5}, b{0, 0, 5};
    const NavPath path = mesh.find_path(a, b);
    ASSERT_TRUE(path.ok()) << nav_status_name(path.status);
    EXPECT_FALSE(path.partial);
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would go through the wall";
    EXPECT_TRUE(approx_equal(path.corners.front(), a, 0.01f));
    EXPECT_TRUE(approx_equal(path.corners.back(), b, 0.01f));

    // Round the wall's end and back: at least 2 * sqrt(6.5^2 + 5^2) with the agent's 0.5 m.
    EXPECT_GT(path.length(), 16.0f);
    EXPECT_GT(path.length(), distance(a, b));
    // Every leg keeps the agent's radius from the wall, less a cell of the mesh's sampling.
    const float keep_off = 0.5f - NavBakeSettings{}.cell_size;
    for (size_t i = 0; i < path.corners.size(); ++i) {
        EXPECT_TRUE(on_ground(mesh, path.corners[i])) << "corner " << i;
        if (i > 0) {
            EXPECT_GE(clearance(path.corners[i - 1], path.corners[i], 6, wall_thickness / 2), keep_off)
                << "leg " << i << " scrapes the wall";
        }
    }
}

TEST(NavMesh, AStepIsClimbedOnlyUpToTheStepHeight) {
    struct Case {
        float step;
        bool over;
        const char* why;
    };
    const Case cases[] = {
        {0.2f, true, "lower than the 0.4 step: the path goes straight over"},
        {0.8f, false, "higher than the step: the path goes round the ends"},
    };
    for (const Case& c : cases) {
        NavGeometry g;
        add_floor(g, 20);
        g.add_box(Mat4::identity(), {0, c.step / 2, 0}, {12, c.step, 2});
        NavMesh mesh;
        ASSERT_TRUE(mesh.bake(g).ok()) << c.why;
        const NavPath path = mesh.find_path({0, 0, -5}, {0, 0, 5});
        ASSERT_TRUE(path.ok()) << c.why;
        if (c.over)
            EXPECT_NEAR(path.length(), 10.0f, 0.6f) << c.why;
        else
            EXPECT_GT(path.length(), 15.0f) << c.why;
    }
}

TEST(NavMesh, GroundHeightIsKeptOnTheMesh) {
    struct Case {
        float ground;
        float tolerance;
        const char* why;
    };
    const Case cases[] = {
        {0.0f, 1e-3f, "a multiple of the cell height is exact"},
        {3.0f, 1e-3f, "an upper floor at a multiple of the cell height too"},
        {-2.4f, 1e-3f, "below zero as well"},
        {0.5f, 0.1f + 1e-3f, "between cell lines: within half a cell height"},
        {1.37f, 0.1f + 1e-3f, "anywhere: within half a cell height"},
    };
    for (const Case& c : cases) {
        NavGeometry g;
        g.add_box(Mat4::identity(), {0, c.ground - 0.5f, 0}, {10, 1, 10});
        NavMesh mesh;
        ASSERT_TRUE(mesh.bake(g).ok()) << c.why;
        const NavPoint p = mesh.nearest_point({1, c.ground + 1, 1});
        ASSERT_TRUE(p.ok()) << c.why;
        EXPECT_NEAR(p.position.y, c.ground, c.tolerance) << c.why;
    }
}

TEST(NavMesh, ABoxTopIsWalkableWhateverItsTransform) {
    // Every box has its top at y = 1 in the world.
    struct Case {
        Mat4 m;
        const char* why;
    };
    const Case cases[] = {
        {Mat4::trs({0, 0.5f, 0}, Quat::identity(), {10, 1, 10}), "scaled"},
        {Mat4::trs({0, 0.5f, 0}, Quat::from_euler({180, 0, 0}), {10, 1, 10}), "upside down: its bottom is on top"},
        {Mat4::trs({0, 0.5f, 0}, Quat::from_euler({0, 30, 0}), {-10, 1, 10}), "mirrored and turned"},
        {Mat4::trs({0, 0.5f, 0}, Quat::identity(), {10, -1, 10}), "mirrored upside down"},
    };
    for (const Case& c : cases) {
        NavGeometry g;
        g.add_box(c.m, {0, 0, 0}, {1, 1, 1});
        NavMesh mesh;
        const NavBakeResult baked = mesh.bake(g);
        ASSERT_TRUE(baked.ok()) << c.why << ": " << baked.detail;
        const NavPoint p = mesh.nearest_point({0, 2, 0});
        ASSERT_TRUE(p.ok()) << c.why;
        EXPECT_NEAR(p.position.y, 1.0f, 1e-3f) << c.why;
    }
}

TEST(NavMesh, NoWalkableTrianglesGiveNoMesh) {
    struct Case {
        NavGeometry geometry;
        const char* why;
    };
    NavGeometry ceiling;  // a floor wound the other way faces down
    ceiling.add_triangle({-5, 0, -5}, {5, 0, -5}, {-5, 0, 5});
    ceiling.add_triangle({5, 0, -5}, {5, 0, 5}, {-5, 0, 5});
    NavGeometry steep;  // 60 degrees, over the 45 degree slope
    const float rise = 10 * std::tan(deg_to_rad(60));
    steep.add_triangle({-5, 0, -5}, {-5, rise, 5}, {5, 0, -5});
    steep.add_triangle({5, 0, -5}, {-5, rise, 5}, {5, rise, 5});
    NavGeometry narrow;  // 0.6 m wide: nothing is left once the 0.5 m agent radius is kept from its edges
    narrow.add_box(Mat4::identity(), {0, -0.5f, 0}, {0.6f, 1, 20});
    const Case cases[] = {
        {{}, "no triangles at all"},
        {ceiling, "a ceiling only"},
        {steep, "a slope too steep to walk"},
        {narrow, "a ledge too narrow for the agent"},
    };
    for (const Case& c : cases) {
        NavMesh mesh;
        const NavBakeResult baked = mesh.bake(c.geometry);
        EXPECT_EQ(baked.status, NavStatus::NoWalkableGeometry) << c.why << ": " << baked.detail;
        EXPECT_FALSE(baked.detail.empty()) << c.why;
        EXPECT_TRUE(mesh.empty()) << c.why;
        EXPECT_EQ(mesh.nearest_point({0, 0, 0}).status, NavStatus::NoMesh) << c.why;
        EXPECT_EQ(mesh.find_path({0, 0, -1}, {0, 0, 1}).status, NavStatus::NoMesh) << c.why;
    }
}

TEST(NavMesh, BadInputIsAStatusAndLeavesNoMesh) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NavGeometry floor;
    add_floor(floor, 20);
    NavGeometry out_of_range = floor;
    out_of_range.indices.back() = 99;
    NavGeometry negative = floor;
    negative.indices.front() = -1;
    NavGeometry ragged = floor;
    ragged.indices.pop_back();
    NavGeometry not_finite = floor;
    not_finite.vertices[3].y = nan;
    NavGeometry huge;  // 2 km at 0.25 m cells is 8000 cells a side
    add_floor(huge, 2000);

    struct Case {
        const NavGeometry& geometry;
        NavBakeSettings settings;
        NavStatus status;
        const char* why;
    };
    const Case cases[] = {
        {out_of_range, {}, NavStatus::InvalidGeometry, "an index past the vertices"},
        {negative, {}, NavStatus::InvalidGeometry, "a negative index"},
        {ragged, {}, NavStatus::InvalidGeometry, "indices not in threes"},
        {not_finite, {}, NavStatus::InvalidGeometry, "a NaN vertex"},
        {floor, {.agent_radius = -1}, NavStatus::InvalidSettings, "a negative radius"},
        {floor, {.agent_height = 0}, NavStatus::InvalidSettings, "no height"},
        {floor, {.max_slope = 90}, NavStatus::InvalidSettings, "walls as floors"},
        {floor, {.cell_size = 0}, NavStatus::InvalidSettings, "no cell size"},
        {floor, {.cell_height = nan}, NavStatus::InvalidSettings, "a NaN cell height"},
        {huge, {}, NavStatus::TooLarge, "too many cells"},
    };
    for (const Case& c : cases) {
        NavMesh mesh;
        ASSERT_TRUE(mesh.bake(floor).ok());
        const NavBakeResult baked = mesh.bake(c.geometry, c.settings);
        EXPECT_EQ(baked.status, c.status) << c.why << ": " << baked.detail;
        EXPECT_FALSE(baked.detail.empty()) << c.why;
        EXPECT_TRUE(mesh.empty()) << c.why << ": a failed bake replaces the old mesh with none";
    }
}

TEST(NavMesh, QueriesAwayFromTheMeshAreStatuses) {
    // Two floors 4 m apart: the gap cannot be crossed.
    NavGeometry g;
    g.add_box(Mat4::identity(), {-6, -0.5f, 0}, {8, 1, 8});
    g.add_box(Mat4::identity(), {6, -0.5f, 0}, {8, 1, 8});
    NavMesh mesh;
    ASSERT_TRUE(mesh.bake(g).ok());

    EXPECT_EQ(mesh.nearest_point({0, 50, 0}).status, NavStatus::OffMesh) << "far above everything";
    EXPECT_EQ(mesh.nearest_point({0, std::numeric_limits<float>::infinity(), 0}).status, NavStatus::OffMesh);
    EXPECT_EQ(mesh.find_path({-6, 50, 0}, {-6, 0, 1}).status, NavStatus::OffMesh) << "the start is nowhere near";

    const NavPoint snapped = mesh.nearest_point({-1, 0.5f, 0});
    ASSERT_TRUE(snapped.ok()) << "over the gap, within the search box of the left floor";
    EXPECT_NEAR(snapped.position.x, -2.5f, 0.3f) << "its edge, the agent radius in from the floor's";
    EXPECT_NEAR(snapped.position.y, 0.0f, 1e-3f);

    const NavPath across = mesh.find_path({-6, 0, 0}, {6, 0, 0});
    ASSERT_TRUE(across.ok());
    EXPECT_TRUE(across.partial);
    EXPECT_LT(across.corners.back().x, -2.0f) << "it ends on the start's side, at the gap";
}

TEST(NavMesh, CapsuleBoundsLieAlongTheirAxis) {
    struct Case {
        float radius, height;
        int direction;
        Vec3 size;
        const char* why;
    };
    const Case cases[] = {
        {0.5f, 2, 1, {1, 2, 1}, "upright"},
        {0.5f, 3, 0, {3, 1, 1}, "along x"},
        {0.25f, 2, 2, {0.5f, 0.5f, 2}, "along z"},
        {1, 1, 1, {2, 2, 2}, "shorter than its width: a sphere"},
        {0.5f, 2, 7, {1, 2, 1}, "an unknown direction counts as y"},
    };
    for (const Case& c : cases) EXPECT_EQ(capsule_bounds_size(c.radius, c.height, c.direction), c.size) << c.why;
}

}  // namespace
}  // namespace nw::test
