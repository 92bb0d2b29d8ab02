#pragma once
// PhysicsBackend: the scene's colliders and rigid bodies mirrored into the physics library.
// It keeps one library object per static solid collider and rigid body (a body holds the solid
// colliders attached to it) and the triggers in an index of its own beside the library, follows
// moved transforms, steps, writes dynamic bodies back to their transforms, and answers overlap,
// contact and ray queries in the engine's own types. Only its .cpp file sees the library. The
// physics world owns it; nothing else uses it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collision.h"

namespace nw {

class Collider;
class RigidBody;

// A trigger and another collider (solid or trigger) that really overlap, at least one of them
// with a body. Ids are registration numbers: a collider enabled again gets a new one.
struct TriggerOverlap {
    Collider* trigger;
    Collider* other;
    std::uint64_t trigger_id;
    std::uint64_t other_id;
};

// Two solid colliders in contact after the step, at least one on a dynamic body; a_id < b_id.
struct ContactInfo {
    Collider* a;
    Collider* b;
    std::uint64_t a_id;
    std::uint64_t b_id;
    RigidBody* body_a;  // nullptr when static
    RigidBody* body_b;
    Vec3 point;
    Vec3 normal;  // from b towards a
    Vec3 velocity_a;
    Vec3 velocity_b;
    float distance;  // of the deepest point; negative when they overlap
};

class PhysicsBackend {
public:
    explicit PhysicsBackend(Vec3 gravity);
    ~PhysicsBackend();
    PhysicsBackend(const PhysicsBackend&) = delete;
    PhysicsBackend& operator=(const PhysicsBackend&) = delete;

    Vec3 gravity() const;
    void set_gravity(Vec3 gravity);

    // A collider or body takes part from the next query or step.
    void add_collider(Collider& collider);
    void remove_collider(Collider& collider);
    bool has_collider(const Collider& collider) const;
    // The collider's fields changed: it is looked at again before the next step or query.
    void collider_changed(Collider& collider);
    std::vector<Collider*> colliders() const;
    void add_body(RigidBody& body);
    void remove_body(RigidBody& body);
    bool has_body(const RigidBody& body) const;
    std::vector<RigidBody*> bodies() const;

    // Moved transforms in, one step of exactly dt, dynamic bodies out to their transforms.
    void step(float dt);
    // Sorted by (trigger_id, other_id), each pair once.
    void trigger_overlaps(std::vector<TriggerOverlap>& out);
    // Sorted by (a_id, b_id), each pair once.
    void contacts(std::vector<ContactInfo>& out);

    // `direction` is unit length, `max_distance` above 0.
    bool raycast(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t layer_mask, bool hit_triggers,
                 RaycastHit& hit);
    // Colliders whose shapes touch the sphere, in registration order.
    void overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask, std::vector<Collider*>& out);

    // The deepest path of the broadphase's trees and the trigger index's (tests and benchmarks).
    int broadphase_depth() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nw
