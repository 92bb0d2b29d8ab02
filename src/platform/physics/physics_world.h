#pragma once
// PhysicsWorld: the engine's physics service. Once per fixed step, after the components'
// on_physics_step, it follows moved transforms, steps the simulation by exactly the step,
// writes dynamic bodies back to their transforms, then tells components what began or ended:
//   on_trigger_enter / on_trigger_leave(Collider& other) for a trigger and another collider
//     that really overlap (not just their boxes), at least one of the two with a rigid body or
//     driven kinematically; both objects hear it.
//   on_collision_enter(Collision&) for two solid colliders that begin to touch, at least one
//     on a dynamic body; both objects hear it.
// Notifications reach every component of an active object, enabled or not, and are sent after
// the step, never from inside the simulation. A collider that is disabled, deactivated or
// destroyed sends its leaves at once from its on_disable (for a destroyed one during teardown,
// before it is freed), so handlers can still read its tag and hierarchy.
//
// Queries see colliders where the last step (or their registration) put them. Inactive and
// disabled colliders are never found. A ray that starts inside a collider does not hit that one.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/frame_service.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/rigid_body.h"

namespace nw {

class PhysicsWorld : public FrameService {
public:
    static constexpr Vec3 default_gravity{0, -9.81f, 0};

    explicit PhysicsWorld(Vec3 gravity = default_gravity);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physics_step(Scene& scene, float dt) override;

    Vec3 gravity() const;
    void set_gravity(Vec3 gravity);

    // The first collider along the ray within max_distance on a layer in layer_mask. A zero
    // direction, a distance not above 0 or a mask of no layer never hit.
    bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                 std::uint32_t layer_mask = LayerMask::all, bool hit_triggers = true);
    // Every collider (triggers included) on a layer in layer_mask that touches the sphere.
    std::vector<Collider*> overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask = LayerMask::all);

    // Colliders and rigid bodies call these from on_enable and on_disable.
    void add_collider(Collider& collider);
    void remove_collider(Collider& collider);
    void add_body(RigidBody& body);
    void remove_body(RigidBody& body);
    // A registered collider's fields changed (its setters call this): it is looked at again
    // before the next step or query.
    void collider_changed(Collider& collider);
    // Drops a collider or body that is freed without its on_disable; sends nothing.
    void forget(Collider& collider);
    void forget(RigidBody& body);

    bool is_registered(const Collider& collider) const;
    size_t collider_count() const;
    // The deepest path of the broadphase's trees and the trigger index's (tests and benchmarks).
    int broadphase_depth() const;

private:
    struct TriggerPair {
        Collider* trigger;
        Collider* other;
        std::uint64_t trigger_id;
        std::uint64_t other_id;
        bool announced;  // its enter has been sent, so a leave is owed
        bool trigger_side_only = false;  // the enter reached only the trigger's object
    };
    struct TouchPair {
        std::uint64_t a_id;
        std::uint64_t b_id;
    };

    using PairKey = std::pair<std::uint64_t, std::uint64_t>;

    // This step's overlaps against the last step's pairs: the pairs that ended (and owe a
    // leave) and the keys of the new ones.
    void diff_trigger_pairs(std::vector<TriggerPair>& left, std::vector<PairKey>& entered);
    // Contacts that began this step.
    void diff_contacts(std::vector<ContactInfo>& begun);
    // Drops the pairs of `collider`; returns the pairs whose leave is owed.
    std::vector<TriggerPair> drop_pairs(const Collider& collider);
    void send_enter(const TriggerPair& pair);
    void send_leave(const TriggerPair& pair);
    void send_collision(const ContactInfo& contact);

    std::unique_ptr<PhysicsBackend> backend_;
    std::vector<TriggerPair> trigger_pairs_;  // sorted by (trigger_id, other_id)
    std::vector<TouchPair> touching_;         // sorted by (a_id, b_id)
    std::vector<TriggerOverlap> overlaps_;    // reused each step
    std::vector<ContactInfo> contacts_;       // reused each step
    // The step's working lists, reused so that a steady step allocates nothing.
    std::vector<TriggerPair> next_pairs_;
    std::vector<TouchPair> next_touching_;
    std::vector<TriggerPair> left_;
    std::vector<PairKey> entered_;
    std::vector<ContactInfo> begun_;
    // The pair whose enter is being sent, while its trigger's object hears it: if a handler
    // ends the pair then, the other object is told neither the enter nor the leave.
    const Collider* entering_trigger_ = nullptr;
    const Collider* entering_other_ = nullptr;
    bool enter_cut_short_ = false;
};

}  // namespace nw
