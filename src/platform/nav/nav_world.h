#pragma once
// NavWorld: the navigation service. When a scene starts it bakes the scene's navigation mesh
// from its static colliders (with the scene's NavMeshSettings, if any), and each frame, after
// the components' own hooks, it steers the scene's NavAgents over it in scaled time and writes
// their positions and facing to their objects.

#include <memory>
#include <vector>

#include "platform/core/frame_service.h"
#include "platform/nav/nav_mesh.h"

namespace nw {

class NavAgent;
class NavCrowd;

class NavWorld : public FrameService {
public:
    // Agents one scene moves at a time; more stay where they are, with an error line each.
    static constexpr int crowd_capacity = 128;

    NavWorld();
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    void scene_started(Scene& scene) override;
    void late_frame(Scene& scene) override;

    // Bakes the scene again from its static colliders (after walls appeared or moved).
    NavStatus rebake(Scene& scene);
    // Bakes the scene from the given triangles instead of its colliders (tools, generated levels).
    NavStatus bake(Scene& scene, const NavGeometry& geometry);

    // The mesh of the scene baked last; empty when it has none.
    const NavMesh& mesh() const { return mesh_; }

private:
    friend class NavAgent;
    void join(NavAgent& agent);
    void leave(NavAgent& agent);
    bool set_destination(NavAgent& agent, Vec3 target);
    bool warp(NavAgent& agent, Vec3 position);

    // Into the crowd at the mesh point nearest `feet`. A missing mesh is reported at once;
    // being off the mesh only when `report` is set, else at the next frame if it still is.
    bool place(NavAgent& agent, Vec3 feet, bool report);
    void remove_from_crowd(NavAgent& agent);
    void warn(NavAgent& agent, const std::string& why);
    void step(float dt);
    void write_back(NavAgent& agent, float dt);

    NavMesh mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    const Scene* baked_scene_ = nullptr;
    std::vector<NavAgent*> agents_;  // every live agent, in the crowd or waiting for a mesh
};

}  // namespace nw
