/*
 * Wraps a Detour crowd so that agents are handled as integer slots. Adding an agent yields its
 * slot, a move request queues a path search, and each update advances the searches and the
 * steering; position, velocity, route state and remaining distance are then read back per slot.
 * Agents and target lookups share filter 0, so both see the same walkable polygons.
 */
#include "platform/nav/nav_crowd.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/nav_mesh_impl.h"

namespace nw {

namespace {

// Room around an agent the crowd searches: for its polygon when it is placed, and for
// neighbours it steers around (in units of the largest agent radius).
constexpr float crowd_agent_radius = 1.0f;
// Bounds the scratch buffer; a path with more corners is measured only as far as the last one that
// fits.
constexpr int max_remaining_corners = 256;

dtCrowdAgentParams params_of(const NavSteering& s) {
    dtCrowdAgentParams p{};
    p.radius = s.radius;
    p.height = s.height;
    p.maxAcceleration = s.acceleration;
    p.maxSpeed = s.max_speed;
    // Both ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 units and for
    // path shortcuts within 15.
    p.collisionQueryRange = s.radius * 12;
    p.pathOptimizationRange = s.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    // Selects the filter that the constructor sets up.
    p.queryFilterType = 0;
    return p;
}

Vec3 vec(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

void NavCrowd::FreeCrowd::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

NavCrowd::NavCrowd(const NavMesh& mesh, int capacity) : mesh_(mesh), capacity_(capacity) {
    // An empty mesh or a capacity below one leaves crowd_ null. ok() is then false, add returns -1
    // and the other modifying calls do nothing.
    if (mesh.empty() || capacity < 1) return;
    crowd_.reset(dtAllocCrowd());
    if (crowd_ && !crowd_->init(capacity, crowd_agent_radius, mesh.impl()->mesh.get())) crowd_.reset();
    if (!crowd_) return;
    dtQueryFilter* filter = crowd_->getEditableFilter(0);
    filter->setIncludeFlags(nav_walkable_flag);
    filter->setExcludeFlags(0);
    corners_.resize(max_remaining_corners * 3);
}

NavCrowd::~NavCrowd() = default;

int NavCrowd::add(Vec3 position, const NavSteering& steering) {
    if (!crowd_) return -1;
    const dtCrowdAgentParams p = params_of(steering);
    return crowd_->addAgent(&position.x, &p);
}

void NavCrowd::remove(int slot) {
    if (crowd_ && slot >= 0) crowd_->removeAgent(slot);
}

void NavCrowd::set_steering(int slot, const NavSteering& steering) {
    if (!crowd_ || slot < 0) return;
    const dtCrowdAgentParams p = params_of(steering);
    crowd_->updateAgentParameters(slot, &p);
}

// Snaps the target to the mesh and queues the request. The search itself runs in later updates, so
// true means accepted, not reachable; route() tells how it ended.
bool NavCrowd::move_to(int slot, Vec3 target) {
    if (!crowd_ || slot < 0) return false;
    const NavMesh::Impl& impl = *mesh_.impl();
    dtPolyRef ref = 0;
    Vec3 on_mesh = target;
    const dtStatus status = impl.query->findNearestPoly(&target.x, &NavMesh::default_search_extents.x,
                                                        crowd_->getFilter(0), &ref, &on_mesh.x);
    if (dtStatusFailed(status) || !ref) return false;
    return crowd_->requestMoveTarget(slot, ref, &on_mesh.x);
}

void NavCrowd::clear_target(int slot) {
    if (crowd_ && slot >= 0) crowd_->resetMoveTarget(slot);
}

void NavCrowd::update(float dt) {
    // Path searches also advance here, so a zero step holds pending routes as well as movement.
    if (crowd_ && dt > 0) crowd_->update(dt, nullptr);
}

// The read accessors do not check crowd_ or the slot: call them only when ok() holds and with a
// slot that add returned and that is still in use.
Vec3 NavCrowd::position(int slot) const { return vec(crowd_->getAgent(slot)->npos); }
Vec3 NavCrowd::velocity(int slot) const { return vec(crowd_->getAgent(slot)->vel); }

NavRoute NavCrowd::route(int slot) const {
    switch (crowd_->getAgent(slot)->targetState) {
        case DT_CROWDAGENT_TARGET_VALID: return NavRoute::Valid;
        case DT_CROWDAGENT_TARGET_FAILED: return NavRoute::Failed;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH: return NavRoute::Pending;
        default: return NavRoute::None;
    }
}

float NavCrowd::remaining_distance(int slot) const {
    const dtCrowdAgent& ag = *crowd_->getAgent(slot);
    // Without a settled path the result is 0, also while the search is pending, so 0 alone does
    // not mean arrival.
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return 0;
    const float* corners = ag.cornerVerts;
    int count = ag.ncorners;
    // The crowd keeps only the next few corners; a longer path is walked out in full.
    const bool reaches_end = count > 0 && (ag.cornerFlags[count - 1] & DT_STRAIGHTPATH_END);
    if (!reaches_end) {
        const dtPathCorridor& corridor = ag.corridor;
        count = 0;
        // The first corner returned is the agent's own position, which adds zero length below. The
        // buffer is shared by all slots, so calls on one crowd must not overlap between threads.
        mesh_.impl()->query->findStraightPath(ag.npos, corridor.getTarget(), corridor.getPath(),
                                              corridor.getPathCount(), corners_.data(), nullptr, nullptr, &count,
                                              max_remaining_corners);
        corners = corners_.data();
    }
    Vec3 from = vec(ag.npos);
    float total = 0;
    // Sums the legs starting from the agent: at (0, 0, 0) with corners (3, 0, 0) and (3, 0, 4) the
    // result is 3 + 4 = 7.
    for (int i = 0; i < count; ++i) {
        const Vec3 corner = vec(corners + i * 3);
        total += distance(from, corner);
        from = corner;
    }
    // With no corners to walk, the straight line to the target stands in for the path.
    if (count == 0) total = distance(from, vec(ag.corridor.getTarget()));
    return total;
}

}  // namespace nw
