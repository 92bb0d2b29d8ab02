#pragma once
// NavMesh: a navigation mesh baked from world-space triangles, and the queries agents and game
// code ask of it: the nearest point on the mesh, a path of straight corners, its length.
// Expected failures (nothing to walk on, a point far from the mesh, no way through) come back
// as a NavStatus for the caller to check and log; nothing here writes to the log.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/nav_geometry.h"

namespace nw {

enum class NavStatus {
    Ok,
    NoWalkableGeometry,  // no triangle faces up within the slope, or too little room for an agent
    InvalidGeometry,     // an index out of range, a count not a multiple of 3, a non-finite vertex
    InvalidSettings,     // a setting out of range (see NavBakeSettings)
    TooLarge,            // the level needs more cells or vertices than one mesh holds
    BakeFailed,          // a stage of the bake failed (out of memory)
    NoMesh,              // a query on an empty mesh
    OffMesh,             // no part of the mesh within the search box around the point
    NoPath,              // the path search failed
};

const char* nav_status_name(NavStatus status);

// How the bake sees an agent and how finely it samples the level. These are also the
// defaults of a scene's NavMeshSettings.
struct NavBakeSettings {
    float agent_radius = 0.5f;  // the mesh keeps this far from walls; 0 to 50
    float agent_height = 2.0f;  // the head room an agent needs; 0.01 to 100
    float step_height = 0.4f;   // the highest ledge an agent steps up or down; 0 to 100
    float max_slope = 45.0f;    // degrees, 0 to 89.9
    float cell_size = 0.25f;    // horizontal sampling, 0.05 to 5
    float cell_height = 0.2f;   // vertical sampling, 0.05 to 5
};

struct NavBakeResult {
    NavStatus status = NavStatus::NoMesh;
    std::string detail;  // what went wrong, for the caller's log line; empty when Ok
    bool ok() const { return status == NavStatus::Ok; }
};

struct NavPoint {
    NavStatus status = NavStatus::NoMesh;
    Vec3 position;  // on the mesh when Ok
    bool ok() const { return status == NavStatus::Ok; }
};

struct NavPath {
    NavStatus status = NavStatus::NoMesh;
    // From the start (on the mesh) to the end, turning only at corners.
    std::vector<Vec3> corners;
    // The target cannot be reached: the path ends at the reachable point nearest to it.
    bool partial = false;
    bool ok() const { return status == NavStatus::Ok; }
    // Along the corners; 0 without a path.
    float length() const;
};

class NavMesh {
public:
    // Half the size of the box searched around a query point: generous in height, since game
    // code passes object positions that stand above the ground (a player's eye, a pick-up).
    static constexpr Vec3 default_search_extents{2, 4, 2};

    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    // Replaces this mesh with one baked from `geometry`. On any failure the mesh is empty.
    NavBakeResult bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});
    void clear();

    bool empty() const;
    int polygon_count() const;
    // The settings of the last successful bake.
    const NavBakeSettings& settings() const;

    NavPoint nearest_point(Vec3 point, Vec3 search_extents = default_search_extents) const;
    // Both ends are first moved onto the mesh (within the default search box).
    NavPath find_path(Vec3 from, Vec3 to) const;

    // The Detour objects behind the mesh, for the navigation module's own sources.
    struct Impl;
    const Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace nw
