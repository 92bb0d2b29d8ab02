#pragma once
// NavCrowd: the steering of every agent of a scene over one navigation mesh: path following,
// acceleration, and keeping clear of each other. Agents are slots; the world that owns the
// crowd maps its components onto them.

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/nav_mesh.h"

class dtCrowd;

namespace nw {

struct NavSteering {
    float radius = 0.5f;
    float height = 2;
    float max_speed = 3.5f;
    float acceleration = 8;
};

enum class NavRoute {
    None,     // no destination
    Pending,  // the path is still being searched
    Valid,    // following a path (possibly to the reachable point nearest the target)
    Failed,   // no path to the destination
};

class NavCrowd {
public:
    // The mesh must outlive the crowd.
    NavCrowd(const NavMesh& mesh, int capacity);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool ok() const { return crowd_ != nullptr; }
    int capacity() const { return capacity_; }

    // A slot for an agent standing at `position` (a point on the mesh), or -1 when full.
    int add(Vec3 position, const NavSteering& steering);
    void remove(int slot);
    void set_steering(int slot, const NavSteering& steering);
    // Plans a path to the mesh point nearest `target`; false when there is none near it.
    bool move_to(int slot, Vec3 target);
    void clear_target(int slot);

    void update(float dt);

    Vec3 position(int slot) const;
    Vec3 velocity(int slot) const;
    NavRoute route(int slot) const;
    // Along the path from the agent to its end; 0 without a path.
    float remaining_distance(int slot) const;

private:
    const NavMesh& mesh_;
    int capacity_;
    struct FreeCrowd {
        void operator()(dtCrowd* crowd) const;
    };
    std::unique_ptr<dtCrowd, FreeCrowd> crowd_;
    // Corners of the whole remaining path, when the crowd's own few corners do not reach its end.
    mutable std::vector<float> corners_;
};

}  // namespace nw
