#include "platform/physics/physics_backend.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform_watch.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_overlap.h"
#include "platform/physics/shape_raycast.h"
#include "platform/physics/trigger_index.h"

namespace nw {

namespace {

// Broadphase groups: dynamic bodies meet everything solid; static and kinematic solids meet
// only dynamic bodies. Triggers are not in the library at all (see TriggerIndex).
constexpr int group_dynamic = 1;
constexpr int group_static = 2;

btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct Pose {
    Vec3 position;
    Quat rotation;
    bool operator==(const Pose&) const = default;
};
btTransform to_bt(const Pose& p) { return btTransform(to_bt(p.rotation), to_bt(p.position)); }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A transform broken by a division by zero somewhere must not reach the library.
bool finite(const Pose& p) {
    return finite(p.position) && std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
           std::isfinite(p.rotation.z) && std::isfinite(p.rotation.w);
}
Pose or_origin(const Pose& p) { return finite(p) ? p : Pose{}; }

// Where a collider's shape sits in the world: its centre and its object's rotation.
Pose world_pose(const Collider& c) {
    const Transform& t = c.transform();
    return {t.transform_point(c.center()), t.rotation()};
}

// `p` expressed in the frame `frame`.
Pose relative_to(const Pose& frame, const Pose& p) {
    const Quat back = frame.rotation.conjugate();
    return {back * (p.position - frame.position), back * p.rotation};
}

// The world scale; exact, and cheap, for an object without a parent.
Vec3 world_scale(const Transform& t) { return t.parent() ? t.lossy_scale() : t.local_scale(); }

// Where a body's collider sits in the body's frame. On the body's own object that is just
// its scaled centre, exactly, with no turn.
Pose pose_in_body(const Collider& c, const RigidBody& rb, const Pose& body_pose) {
    if (&c.object() == &rb.object()) return {scale(c.center(), world_scale(c.transform())), Quat::identity()};
    return relative_to(body_pose, world_pose(c));
}

// What a library object's user pointer stands for.
enum class Kind { Solid, Child, Trigger, Body };

struct Entity {
    Kind kind;
};

struct BodyRec;

// One registered collider. Solid: its own static (or, once moved, kinematic) library body.
// Child: a part of its rigid body's compound shape. Trigger: a volume in the trigger index,
// never in the library.
struct ShapeRec : Entity {
    Collider* collider = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btCollisionShape> shape;  // Solid and Child; user pointer: this record
    ColliderShape built;
    bool built_once = false;
    std::unique_ptr<btCollisionObject> object;  // Solid
    std::uint32_t slot = 0;                     // Trigger: its place in the trigger index
    size_t list_pos = 0;                        // its place in the backend's list
    int layer = 0;                              // its object's layer (see refresh_layers)
    BodyRec* body = nullptr;  // Child: the body holding it; Trigger: the body it rides on
    bool placed = false;
    bool kinematic = false;
    bool stale = false;  // on the backend's list of records to look at before the next step
    bool listed_driven = false;  // driven_kinematically when the query's sides were listed
    Pose pose;  // last pose given to the library (Child: relative to its body)
    // What the transforms up the object's chain were when the pose and the world scale were
    // last read (chain_stamp): while it stays the same, neither can have changed.
    std::uint64_t seen_chain = 0;
    bool seen = false;
    Vec3 seen_scale;
    bool pose_stale = true;  // the chain changed since the pose was last read
    Vec3 seen_center;        // the collider's centre when the pose was last read
};

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Every change of a transform (a local value or its parent) raises its version. An object
// without a parent is stamped by its version alone, exactly; a chain by a hash of each
// transform and its version.
std::uint64_t chain_stamp(const Transform& t) {
    if (!t.parent()) return t.version();
    std::uint64_t h = 0;
    for (const Transform* at = &t; at; at = at->parent())
        h = mix(h ^ reinterpret_cast<std::uintptr_t>(at)) ^ mix(at->version());
    return h | (std::uint64_t{1} << 63);
}

// One registered rigid body with the solid colliders attached to it.
struct BodyRec : Entity {
    RigidBody* rb = nullptr;
    size_t list_pos = 0;  // its place in the backend's list
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ShapeRec*> children;  // in compound order
    bool rebuild = true;
    bool in_world = false;
    bool kinematic = false;
    float mass = 0;
    bool gravity = true;
    Vec3 angular_factor;
    Pose pose;  // last world pose synced with the object
    Vec3 read_velocity;
    Vec3 read_angular_velocity;
    Vec3 pre_velocity;  // what the step started from
    bool moved = false;
    std::optional<Pose> kinematic_target;
};

std::unique_ptr<btCollisionShape> make_shape(const ColliderShape& given) {
    const ColliderShape s = solid_form(given);
    switch (s.kind) {
        case ShapeKind::Box: return std::make_unique<btBoxShape>(to_bt(s.half_extents));
        case ShapeKind::Sphere: return std::make_unique<btSphereShape>(s.radius);
        case ShapeKind::Capsule: {
            const float cylinder = std::max(0.0f, s.height - 2 * s.radius);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
            return std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(s.radius);
}

// Shapes built from world scales that only differ by rounding (a turning body) are the same.
bool same_shape(const ColliderShape& a, const ColliderShape& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-5f * (1 + std::fabs(x)); };
    return a.kind == b.kind && a.axis == b.axis && near(a.radius, b.radius) && near(a.height, b.height) &&
           near(a.half_extents.x, b.half_extents.x) && near(a.half_extents.y, b.half_extents.y) &&
           near(a.half_extents.z, b.half_extents.z);
}

bool moves_as_body(const ShapeRec& s) { return s.body != nullptr || s.collider->driven_kinematically(); }

// A collider destroyed this frame stays registered until its teardown but is already absent.
bool present(const ShapeRec& s) { return s.collider->alive(); }

// By the record's copy of its object's layer, which the queries bring up to date first.
bool layer_in(std::uint32_t mask, const ShapeRec& s) { return LayerMask::contains(mask, s.layer); }

const Entity* entity_of(const btCollisionObject* o) { return o ? static_cast<const Entity*>(o->getUserPointer()) : nullptr; }

// The collider behind a library object; for a body, the part at `child` of its compound
// (or the part whose shape is `shape`).
ShapeRec* shape_of(const btCollisionObject* object, const btCollisionShape* shape, int child) {
    if (shape && shape->getUserPointer()) return static_cast<ShapeRec*>(shape->getUserPointer());
    const Entity* e = entity_of(object);
    if (!e) return nullptr;
    if (e->kind != Kind::Body) return const_cast<ShapeRec*>(static_cast<const ShapeRec*>(e));
    auto* b = static_cast<const BodyRec*>(e);
    if (child >= 0 && static_cast<size_t>(child) < b->children.size()) return b->children[static_cast<size_t>(child)];
    return b->children.empty() ? nullptr : b->children.front();
}

}  // namespace

// [SECTION] the mirror

struct PhysicsBackend::Impl final : TransformWatcher {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity;

    TriggerIndex<ShapeRec> triggers;

    std::unordered_map<const Collider*, std::unique_ptr<ShapeRec>> shapes;
    std::vector<ShapeRec*> shape_list;  // in registration order
    std::unordered_map<const RigidBody*, std::unique_ptr<BodyRec>> bodies;
    std::vector<BodyRec*> body_list;
    // Unregistering leaves a null in its list, swept out once before the next walk of it, so
    // that tearing down a scene of n colliders costs n rather than n * n.
    bool shape_holes = false;
    bool body_holes = false;
    // Each record's copy of its object's layer, so that a query reads only the records, and
    // the layers that hold a solid collider (or more: one unregistered may still count), so a
    // ray on other layers alone need not walk the library's trees. Looked at again after a
    // collider was placed or any object's layer changed.
    std::uint32_t solid_layers = 0;
    std::uint64_t layers_seen = 0;
    bool layers_stale = true;
    // Shapes replaced or unregistered while a body's compound may still point to them; freed
    // once the compounds have been rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    std::uint64_t next_id = 1;
    bool topology_dirty = false;
    // Static colliders enter the broadphase's tree one by one, which leaves it
    // deep and slow to search after a load; after a bulk of them the tree is rebuilt balanced
    // once they have settled into it (the broadphase moves them over during its next steps).
    int placed_since_optimize = 0;  // static solids
    int optimize_in_steps = 0;

    explicit Impl(Vec3 g) : gravity(g) {
        world.setGravity(to_bt(g));
        // Static and sleeping things keep their boxes; what moves is updated where it moves.
        world.setForceUpdateAllAabbs(false);
        // Moved boxes look for new pairs once, in the step, rather than each time they move.
        broadphase.m_deferedcollide = true;
    }

    ~Impl() {
        transform_watch::forget(*this);
        sweep_lists();
        for (ShapeRec* s : shape_list) unplace(*s);
        for (BodyRec* b : body_list)
            if (b->in_world) world.removeRigidBody(b->body.get());
    }

    void refresh_layers() {
        const std::uint64_t changes = SceneObject::layer_changes();
        if (!layers_stale && changes == layers_seen) return;
        solid_layers = 0;
        for (ShapeRec* s : shape_list) {
            if (!s) continue;
            s->layer = s->collider->object().layer();
            if (s->placed && s->kind != Kind::Trigger) solid_layers |= LayerMask::of(s->layer);
        }
        layers_seen = changes;
        layers_stale = false;
    }

    // [SECTION] change notices

    // Records whose collider's fields or transforms changed since the last step: the step
    // looks at these alone, not at every record. Static colliders hear of their moves through
    // watches on their objects' transforms and on every ancestor's (placing a record watches
    // its chain), and of their fields through the colliders' setters.
    std::vector<ShapeRec*> stale_list;
    std::vector<ShapeRec*> stale_now;  // the list being looked at, kept so a step allocates nothing

    void mark_stale(ShapeRec& s) {
        if (s.stale) return;
        s.stale = true;
        stale_list.push_back(&s);
    }

    void collider_changed(ShapeRec& s) {
        // A collider made a trigger or a solid needs the world rearranged; one driven by code
        // or no longer joins or leaves the query's sides.
        if ((s.kind == Kind::Trigger) != s.collider->is_trigger()) topology_dirty = true;
        if (s.collider->driven_kinematically() != s.listed_driven) sides_fresh = false;
        mark_stale(s);
    }

    // A watched object moved: every collider on it or below it is looked at before the step.
    void transform_changed(SceneObject& object) override {
        for (const auto& component : object.all_components())
            if (auto* collider = dynamic_cast<Collider*>(component.get())) {
                auto it = shapes.find(collider);
                if (it != shapes.end()) mark_stale(*it->second);
            }
        for (SceneObject* child : object.children()) transform_changed(*child);
    }

    void watch_chain(const ShapeRec& s) {
        for (SceneObject* o = &s.collider->object(); o; o = o->parent())
            if (!transform_watch::is_watched_by(*o, *this)) transform_watch::watch(*o, *this);
    }

    void sweep_lists() {
        if (shape_holes) sweep(shape_list);
        if (body_holes) sweep(body_list);
        shape_holes = body_holes = false;
    }
    template <class Rec>
    static void sweep(std::vector<Rec*>& list) {
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->list_pos = i;
    }

    BodyRec* find(const RigidBody* rb) {
        auto it = bodies.find(rb);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    // Builds the library shape when there is none or the collider's shape changed.
    bool refresh_shape(ShapeRec& s) {
        s.collider->check_fields();
        const std::uint64_t stamp = chain_stamp(s.collider->transform());
        if (!s.seen || stamp != s.seen_chain) {
            s.seen = true;
            s.seen_chain = stamp;
            s.seen_scale = world_scale(s.collider->transform());
            s.pose_stale = true;
        }
        const ColliderShape want = s.collider->shape(s.seen_scale);
        // A trigger needs no library shape; place_trigger moves its volume in the index.
        const bool library = s.kind != Kind::Trigger;
        if (s.built_once && (s.shape || !library) && same_shape(want, s.built)) return false;
        s.built = want;
        s.built_once = true;
        if (!library) return true;
        std::unique_ptr<btCollisionShape> fresh = make_shape(want);
        fresh->setUserPointer(&s);
        if (s.object) {
            s.object->setCollisionShape(fresh.get());
            if (s.object->getBroadphaseHandle()) {
                broadphase.getOverlappingPairCache()->cleanProxyFromPairs(s.object->getBroadphaseHandle(), &dispatcher);
                world.updateSingleAabb(s.object.get());
            }
        }
        if (s.shape) retired.push_back(std::move(s.shape));
        s.shape = std::move(fresh);
        return true;
    }

    void make_kinematic(ShapeRec& s) {
        s.kinematic = true;
        s.object->setCollisionFlags(s.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        s.object->forceActivationState(DISABLE_DEACTIVATION);
    }

    void place(ShapeRec& s) {
        refresh_shape(s);
        s.placed = true;
        if (s.kind == Kind::Child) {
            s.body->children.push_back(&s);
            s.body->rebuild = true;
            layers_stale = true;
            return;
        }
        s.pose = or_origin(world_pose(*s.collider));
        s.pose_stale = false;
        s.seen_center = s.collider->center();
        layers_stale = true;
        watch_chain(s);
        if (s.kind == Kind::Trigger) {
            s.slot = triggers.add(&s, trigger_box(s));
            return;
        }
        ++placed_since_optimize;
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(to_bt(s.pose));
        body->setInterpolationWorldTransform(to_bt(s.pose));
        body->setUserPointer(static_cast<Entity*>(&s));
        s.object = std::move(body);
        s.kinematic = false;
        if (s.collider->driven_kinematically()) make_kinematic(s);
        world.addRigidBody(static_cast<btRigidBody*>(s.object.get()), group_static, group_dynamic);
    }

    // The box around a trigger's shape where it stands, as the index holds it: a millimetre
    // more all round, so that rounding never drops a shape that only just touches (the box only
    // picks the candidates that are then tested exactly).
    static Bounds trigger_box(const ShapeRec& s) {
        const Bounds b = placed_bounds({solid_form(s.built), s.pose.position, s.pose.rotation});
        constexpr Vec3 pad{1e-3f, 1e-3f, 1e-3f};
        return {b.min - pad, b.max + pad};
    }

    void unplace(ShapeRec& s) {
        if (!s.placed) return;
        s.placed = false;
        if (s.kind == Kind::Child) {
            if (s.body) {
                std::erase(s.body->children, &s);
                s.body->rebuild = true;
                topology_dirty = true;
            }
            return;
        }
        if (s.kind == Kind::Trigger) {
            triggers.remove(s.slot);
            return;
        }
        if (s.object) world.removeCollisionObject(s.object.get());
        s.object.reset();
    }

    // Keeps the whole arrangement in step with the scene: which colliders are triggers, which
    // belong to which body. Runs after registrations changed.
    void ensure_topology() {
        if (topology_dirty || shape_holes || body_holes) sides_fresh = false;
        sweep_lists();
        if (!topology_dirty) return;
        topology_dirty = false;
        for (ShapeRec* s : shape_list) {
            RigidBody* rb = s->collider->attached_body();
            BodyRec* owner = rb ? find(rb) : nullptr;
            const Kind want = s->collider->is_trigger() ? Kind::Trigger : owner ? Kind::Child : Kind::Solid;
            if (s->placed && s->kind == want && s->body == owner) continue;
            unplace(*s);
            s->kind = want;
            s->body = owner;
            place(*s);
        }
        for (BodyRec* b : body_list)
            if (b->rebuild) rebuild(*b);
        topology_dirty = false;
        retired.clear();
    }

    // [SECTION] bodies

    btVector3 local_inertia(const BodyRec& b, float mass) const {
        btVector3 inertia(0, 0, 0);
        if (b.children.size() == 1 && b.children[0]->pose == Pose{})
            b.children[0]->shape->calculateLocalInertia(mass, inertia);
        else if (!b.children.empty())
            b.compound->calculateLocalInertia(mass, inertia);
        return inertia;
    }

    // Mass, gravity and rotation locks, as the component says now.
    void apply_settings(BodyRec& b, bool force) {
        RigidBody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (!b.kinematic && (force || rb.mass != b.mass)) {
            body.setMassProps(rb.mass, local_inertia(b, rb.mass));
            body.updateInertiaTensor();
            b.mass = rb.mass;
        }
        if (force || rb.use_gravity != b.gravity) {
            if (rb.use_gravity) {
                body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(to_bt(gravity));
            } else {
                body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(btVector3(0, 0, 0));
            }
            b.gravity = rb.use_gravity;
        }
        const Vec3 factor{rb.freeze_rotation || rb.freeze_rotation_x ? 0.0f : 1.0f,
                          rb.freeze_rotation || rb.freeze_rotation_y ? 0.0f : 1.0f,
                          rb.freeze_rotation || rb.freeze_rotation_z ? 0.0f : 1.0f};
        if (force || !(factor == b.angular_factor)) {
            body.setAngularFactor(to_bt(factor));
            b.angular_factor = factor;
        }
    }

    // Rebuilds the body's compound shape from its colliders and puts it (back) into the world.
    void rebuild(BodyRec& b) {
        RigidBody& rb = *b.rb;
        rb.check_fields();
        if (b.in_world) world.removeRigidBody(b.body.get());
        b.in_world = false;
        const Transform& t = rb.transform();
        b.pose = or_origin({t.position(), t.rotation()});

        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        for (ShapeRec* c : b.children) {
            refresh_shape(*c);
            c->pose = or_origin(pose_in_body(*c->collider, rb, b.pose));
            compound->addChildShape(to_bt(c->pose), c->shape.get());
        }
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, compound.get());
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(static_cast<Entity*>(&b));
            b.body->setDamping(0, 0);  // drag is applied by the step itself
            b.body->setSleepingThresholds(0.05f, 0.05f);
        } else {
            b.body->setCollisionShape(compound.get());
        }
        b.compound = std::move(compound);

        b.kinematic = rb.is_kinematic;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(ACTIVE_TAG);
        }
        apply_settings(b, true);
        body.setWorldTransform(to_bt(b.pose));
        body.setInterpolationWorldTransform(to_bt(b.pose));
        if (!b.kinematic) {
            body.setLinearVelocity(to_bt(rb.physics_state().velocity));
            body.setAngularVelocity(to_bt(rb.physics_state().angular_velocity));
            b.read_velocity = rb.physics_state().velocity;
            b.read_angular_velocity = rb.physics_state().angular_velocity;
            // Fast small bodies sweep a sphere so they do not pass through thin walls.
            btVector3 lo, hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            const float smallest = b.children.empty() ? 0.0f : std::min({size.x(), size.y(), size.z()});
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.4f);
        }
        const int mask = b.children.empty() ? 0 : b.kinematic ? group_dynamic : group_dynamic | group_static;
        world.addRigidBody(&body, b.kinematic ? group_static : group_dynamic, mask);
        b.in_world = true;
        b.rebuild = false;
    }

    void sync_body_in(BodyRec& b, float dt) {
        RigidBody& rb = *b.rb;
        RigidBodyState& st = rb.physics_state();
        rb.check_fields();
        bool rebuild_needed = rb.is_kinematic != b.kinematic;
        for (ShapeRec* c : b.children) rebuild_needed = refresh_shape(*c) || rebuild_needed;
        if (rebuild_needed) rebuild(b);
        apply_settings(b, false);
        btRigidBody& body = *b.body;

        const Transform& t = rb.transform();
        Pose pose{t.position(), t.rotation()};
        if (st.move_position) pose.position = *st.move_position;
        if (st.move_rotation) pose.rotation = *st.move_rotation;
        b.kinematic_target.reset();
        if (b.kinematic && (st.move_position || st.move_rotation)) b.kinematic_target = pose;
        st.move_position.reset();
        st.move_rotation.reset();

        // A transform written by code (or a move asked for): the body goes there.
        b.moved = finite(pose) && !(pose == b.pose);
        if (b.moved) {
            body.setWorldTransform(to_bt(pose));
            if (!b.kinematic) body.setInterpolationWorldTransform(to_bt(pose));
            b.pose = pose;
        }
        bool reshaped = false;
        // Colliders on child objects that moved relative to the body.
        for (size_t i = 0; i < b.children.size(); ++i) {
            ShapeRec& c = *b.children[i];
            const Pose rel = pose_in_body(*c.collider, rb, b.pose);
            if (rel == c.pose || !finite(rel)) continue;
            reshaped = true;
            c.pose = rel;
            b.compound->updateChildTransform(static_cast<int>(i), to_bt(rel), true);
        }

        if (!finite(st.velocity) || !finite(st.angular_velocity) || !finite(st.force)) {
            log::errorf("Scene '{}', object '{}': RigidBody velocity or force is not a number; set to 0",
                        rb.scene().name(), rb.object().name());
            st.velocity = st.angular_velocity = st.force = Vec3{};
        }
        if (!b.kinematic) {
            const float keep = std::max(0.0f, 1 - rb.drag * dt);
            const float keep_turning = std::max(0.0f, 1 - rb.angular_drag * dt);
            if (st.sleep_requested) st.velocity = st.angular_velocity = Vec3{};
            const bool nudged = b.moved || st.wake_requested || !(st.force == Vec3{}) ||
                                !(st.velocity == b.read_velocity) || !(st.angular_velocity == b.read_angular_velocity);
            b.pre_velocity = st.velocity * keep;
            body.setLinearVelocity(to_bt(b.pre_velocity));
            // A frozen axis does not turn, whatever velocity code gave it.
            st.angular_velocity = scale(st.angular_velocity, b.angular_factor);
            body.setAngularVelocity(to_bt(st.angular_velocity * keep_turning));
            if (!(st.force == Vec3{})) body.applyCentralForce(to_bt(st.force));
            if (st.sleep_requested)
                body.setActivationState(ISLAND_SLEEPING);
            else if (nudged)
                body.activate(true);
        }
        // The step brings an active body's box up to date before it looks for pairs; a body
        // left asleep keeps the box it has, so a move of it is written here.
        if ((b.moved || reshaped) && !body.isActive()) world.updateSingleAabb(&body);
        st.force = Vec3{};
        st.sleep_requested = st.wake_requested = false;
    }

    void write_body_back(BodyRec& b) {
        RigidBody& rb = *b.rb;
        RigidBodyState& st = rb.physics_state();
        btRigidBody& body = *b.body;
        Transform& t = rb.transform();
        if (b.kinematic) {
            if (b.kinematic_target) {
                t.set_position(b.kinematic_target->position);
                t.set_rotation(b.kinematic_target->rotation);
                b.pose = {t.position(), t.rotation()};
                b.kinematic_target.reset();
            }
            st.velocity = from_bt(body.getLinearVelocity());
            st.angular_velocity = from_bt(body.getAngularVelocity());
            st.sleeping = false;
            return;
        }
        if (body.isActive() || b.moved) {
            const btTransform& tr = body.getWorldTransform();
            t.set_position(from_bt(tr.getOrigin()));
            t.set_rotation(from_bt(tr.getRotation()));
            // What the transform reads back, so the next step sees no write by code.
            b.pose = {t.position(), t.rotation()};
        }
        // Where the step took it, for the overlap query and rays. (What the step does not move,
        // kinematic and static objects, kept the box it gave them before it looked for pairs.)
        if (body.isActive()) world.updateSingleAabb(&body);
        st.velocity = b.read_velocity = from_bt(body.getLinearVelocity());
        st.angular_velocity = b.read_angular_velocity = from_bt(body.getAngularVelocity());
        st.sleeping = !body.isActive();
    }

    // [SECTION] static colliders and triggers

    // A static collider whose transform moved follows it as a kinematic object from then on,
    // so it pushes dynamic bodies instead of appearing inside them.
    void sync_solid_in(ShapeRec& s) {
        refresh_shape(s);
        if (s.collider->driven_kinematically() && !s.kinematic) make_kinematic(s);
        if (!pose_may_have_changed(s)) return;
        const Pose pose = world_pose(*s.collider);
        const bool moved = finite(pose) && !(pose == s.pose);
        if (moved && !s.kinematic) make_kinematic(s);
        if (!moved) return;
        s.object->setWorldTransform(to_bt(pose));
        world.updateSingleAabb(s.object.get());
        s.pose = pose;
    }

    // After refresh_shape: false while neither the chain nor the centre changed since the pose
    // was last read, so it cannot have moved.
    static bool pose_may_have_changed(ShapeRec& s) {
        if (!s.pose_stale && s.collider->center() == s.seen_center) return false;
        s.pose_stale = false;
        s.seen_center = s.collider->center();
        return true;
    }

    void place_trigger(ShapeRec& s) {
        bool changed = refresh_shape(s);
        if (pose_may_have_changed(s)) {
            const Pose pose = world_pose(*s.collider);
            if (!(pose == s.pose) && finite(pose)) {
                s.pose = pose;
                changed = true;
            }
        }
        if (changed) triggers.move(s.slot, trigger_box(s));
    }

    // [SECTION] the trigger overlap query

    // A collider's shape where the library holds it now.
    struct Part {
        ShapeRec* rec;
        PlacedShape placed;
    };

    static Part part_of(ShapeRec& s) { return {&s, {s.built, s.pose.position, s.pose.rotation}}; }

    // The parts of a record: a body's colliders, placed by the body, or the one shape.
    static void parts_of(const Entity* e, std::vector<Part>& out) {
        out.clear();
        if (!e) return;
        if (e->kind != Kind::Body) {
            out.push_back(part_of(*const_cast<ShapeRec*>(static_cast<const ShapeRec*>(e))));
            return;
        }
        const btTransform& t = static_cast<const BodyRec*>(e)->body->getWorldTransform();
        const Vec3 at = from_bt(t.getOrigin());
        const Quat turn = from_bt(t.getRotation()).normalized();
        for (ShapeRec* c : static_cast<const BodyRec*>(e)->children)
            out.push_back({c, {c->built, at + turn * c->pose.position, (turn * c->pose.rotation).normalized()}});
    }

    // Whether the record `e` can pair with the query side `self` at all.
    static bool may_pair(const Entity* self, const BodyRec* self_body, bool triggers_only, const Entity* e) {
        if (!e || e == self) return false;
        if (e->kind == Kind::Body) return !triggers_only && e != self_body;
        if (triggers_only && e->kind != Kind::Trigger) return false;
        return !self_body || static_cast<const ShapeRec*>(e)->body != self_body;
    }

    // Adds the pair when the two parts make a trigger pair and their shapes really overlap.
    static void add_if_overlapping(ShapeRec* a, const PlacedShape& pa, ShapeRec* b, const PlacedShape& pb,
                                   std::vector<TriggerOverlap>& out) {
        // The records' own fields first, the colliders only for shapes that really overlap.
        if (!a || !b || a == b || (a->body && a->body == b->body)) return;
        if (a->kind != Kind::Trigger && b->kind != Kind::Trigger) return;
        if (!shapes_overlap(pa, pb)) return;
        if (!present(*a) || !present(*b) || (!moves_as_body(*a) && !moves_as_body(*b))) return;
        // Parts of one object do not trigger each other.
        if (&a->collider->object() == &b->collider->object()) return;
        // The trigger comes first; of two triggers, the one registered first.
        if (a->kind != Kind::Trigger || (b->kind == Kind::Trigger && b->id < a->id)) std::swap(a, b);
        out.push_back({a->collider, b->collider, a->id, b->id});
    }

    // The box around a library object as it stands.
    static Bounds library_box(const btCollisionObject& o) {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        return {from_bt(lo), from_bt(hi)};
    }

    // Overlaps of one query side `self` (a body, a collider driven by code, or a trigger riding
    // on a body) around `box` with the triggers, or, for a riding trigger, with everything. The
    // trigger index (and for everything, the broadphase's tree) gives the candidates; the shapes
    // are tested exactly.
    void overlaps_of(const Entity* self, const Bounds& box, const BodyRec* self_body, bool triggers_only,
                     std::vector<TriggerOverlap>& out) {
        struct Candidates : btBroadphaseAabbCallback {
            std::vector<const Entity*>& found;
            explicit Candidates(std::vector<const Entity*>& f) : found(f) {}
            bool process(const btBroadphaseProxy* proxy) override {
                found.push_back(entity_of(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
                return true;
            }
        };
        candidates.clear();
        triggers.query(box, [&](ShapeRec* t) { candidates.push_back(t); });
        if (!triggers_only) {
            Candidates collect(candidates);
            broadphase.aabbTest(to_bt(box.min), to_bt(box.max), collect);
        }
        bool mine_ready = false;
        for (const Entity* other : candidates) {
            if (!may_pair(self, self_body, triggers_only, other)) continue;
            if (!mine_ready) {
                parts_of(self, mine);
                mine_ready = true;
            }
            parts_of(other, theirs);
            for (const Part& a : mine)
                for (const Part& b : theirs) add_if_overlapping(a.rec, a.placed, b.rec, b.placed, out);
        }
    }

    // The records that look for trigger pairs besides the bodies: solids driven by code, and
    // triggers on bodies or driven by code (listed by refresh_lists).
    std::vector<ShapeRec*> sides;
    std::vector<ShapeRec*> riding;  // the triggers on bodies, placed after the step
    bool sides_fresh = false;

    static bool looks_for_pairs(const ShapeRec& s) {
        return s.kind == Kind::Solid ? s.object && s.collider->driven_kinematically()
                                     : s.kind == Kind::Trigger && s.placed && moves_as_body(s);
    }

    // The query's sides and the riding triggers, listed again by one walk of every record
    // after the arrangement changed (a collider registered, retyped, attached or driven).
    void refresh_lists() {
        if (sides_fresh) return;
        sides.clear();
        riding.clear();
        for (ShapeRec* s : shape_list) {
            s->listed_driven = s->collider->driven_kinematically();
            if (s->kind == Kind::Trigger && s->placed && s->body) riding.push_back(s);
            if (looks_for_pairs(*s)) sides.push_back(s);
        }
        sides_fresh = true;
    }

    // Before the step: static solids and triggers whose transforms or fields changed follow
    // them (nothing the step does moves them).
    void sync_shapes() {
        stale_now.swap(stale_list);
        for (ShapeRec* s : stale_now) {
            s->stale = false;
            if (!s->placed || s->body) continue;  // a body's part or a riding trigger: placed by the body
            if (s->kind == Kind::Solid)
                sync_solid_in(*s);
            else if (s->kind == Kind::Trigger)
                place_trigger(*s);
            // It may have a new parent: watch its chain as it is now.
            watch_chain(*s);
        }
        stale_now.clear();
        refresh_lists();
    }

    // Scratch lists of the overlap query, kept so a step allocates nothing.
    std::vector<const Entity*> candidates;
    std::vector<Part> mine;
    std::vector<Part> theirs;
    std::vector<Part> ray_parts;

    Vec3 velocity_of(const btCollisionObject* o) const {
        const Entity* e = entity_of(o);
        if (e && e->kind == Kind::Body) {
            auto* b = static_cast<const BodyRec*>(e);
            if (!b->kinematic) return b->pre_velocity;
        }
        if (const btRigidBody* body = btRigidBody::upcast(o)) return from_bt(body->getLinearVelocity());
        return {};
    }
};

// [SECTION] queries' callbacks

namespace {

struct SphereQuery : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    std::uint32_t mask;
    std::vector<ShapeRec*>& out;
    SphereQuery(const btCollisionObject* p, std::uint32_t m, std::vector<ShapeRec*>& o) : probe(p), mask(m), out(o) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Entity* e = entity_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!e) return false;
        return e->kind == Kind::Body || layer_in(mask, *static_cast<const ShapeRec*>(e));
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        const bool probe_first = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* w = probe_first ? w1 : w0;
        ShapeRec* s = shape_of(w->getCollisionObject(), w->getCollisionShape(), probe_first ? i1 : i0);
        if (s && present(*s) && layer_in(mask, *s)) out.push_back(s);
        return 0;
    }
};

}  // namespace

// [SECTION] the interface

PhysicsBackend::PhysicsBackend(Vec3 gravity) : impl_(std::make_unique<Impl>(gravity)) {}

PhysicsBackend::~PhysicsBackend() = default;

Vec3 PhysicsBackend::gravity() const { return impl_->gravity; }

void PhysicsBackend::set_gravity(Vec3 gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(to_bt(gravity));
}

void PhysicsBackend::add_collider(Collider& collider) {
    auto& slot = impl_->shapes[&collider];
    if (slot) return;
    slot = std::make_unique<ShapeRec>();
    slot->kind = Kind::Solid;
    slot->collider = &collider;
    slot->id = impl_->next_id++;
    slot->list_pos = impl_->shape_list.size();
    impl_->shape_list.push_back(slot.get());
    impl_->topology_dirty = true;
}

void PhysicsBackend::remove_collider(Collider& collider) {
    auto it = impl_->shapes.find(&collider);
    if (it == impl_->shapes.end()) return;
    impl_->unplace(*it->second);
    if (it->second->stale) std::erase(impl_->stale_list, it->second.get());
    if (it->second->shape) impl_->retired.push_back(std::move(it->second->shape));
    impl_->shape_list[it->second->list_pos] = nullptr;
    impl_->shape_holes = true;
    impl_->shapes.erase(it);
}

bool PhysicsBackend::has_collider(const Collider& collider) const { return impl_->shapes.contains(&collider); }

void PhysicsBackend::collider_changed(Collider& collider) {
    auto it = impl_->shapes.find(&collider);
    if (it != impl_->shapes.end()) impl_->collider_changed(*it->second);
}

std::vector<Collider*> PhysicsBackend::colliders() const {
    std::vector<Collider*> out;
    out.reserve(impl_->shape_list.size());
    for (ShapeRec* s : impl_->shape_list)
        if (s) out.push_back(s->collider);
    return out;
}

void PhysicsBackend::add_body(RigidBody& body) {
    auto& slot = impl_->bodies[&body];
    if (slot) return;
    slot = std::make_unique<BodyRec>();
    slot->kind = Kind::Body;
    slot->rb = &body;
    slot->list_pos = impl_->body_list.size();
    impl_->body_list.push_back(slot.get());
    impl_->topology_dirty = true;
}

void PhysicsBackend::remove_body(RigidBody& body) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end()) return;
    BodyRec* b = it->second.get();
    if (b->in_world) impl_->world.removeRigidBody(b->body.get());
    // Its colliders become static (or join another body) at the next look at the arrangement.
    for (ShapeRec* s : impl_->shape_list)
        if (s && s->body == b) {
            if (s->kind == Kind::Child) s->placed = false;
            s->body = nullptr;
        }
    impl_->body_list[b->list_pos] = nullptr;
    impl_->body_holes = true;
    impl_->bodies.erase(it);
    impl_->topology_dirty = true;
}

bool PhysicsBackend::has_body(const RigidBody& body) const { return impl_->bodies.contains(&body); }

std::vector<RigidBody*> PhysicsBackend::bodies() const {
    std::vector<RigidBody*> out;
    for (BodyRec* b : impl_->body_list)
        if (b) out.push_back(b->rb);
    return out;
}

void PhysicsBackend::step(float dt) {
    Impl& m = *impl_;
    m.ensure_topology();
    m.sync_shapes();
    const int leaves = m.broadphase.m_sets[0].m_leaves + m.broadphase.m_sets[1].m_leaves;
    if (m.placed_since_optimize >= std::max(64, leaves / 8)) {
        m.placed_since_optimize = 0;
        m.optimize_in_steps = 3;
    }
    for (BodyRec* b : m.body_list) m.sync_body_in(*b, dt);

    // Exactly one step of dt: no sub-steps, no interpolation.
    m.world.stepSimulation(dt, 0);
    if (m.optimize_in_steps > 0 && --m.optimize_in_steps == 0) m.broadphase.optimize();

    for (BodyRec* b : m.body_list) m.write_body_back(*b);
    for (ShapeRec* s : m.riding) m.place_trigger(*s);
    m.triggers.end_step();
    m.retired.clear();
}

void PhysicsBackend::trigger_overlaps(std::vector<TriggerOverlap>& out) {
    Impl& m = *impl_;
    m.ensure_topology();
    out.clear();
    // Pairs need a side that moves as a body, so the query starts from those sides: static
    // triggers are only ever found by what comes to them.
    for (BodyRec* b : m.body_list) {
        if (!b->in_world || b->children.empty()) continue;
        // The box the step left in the broadphase (a little wider than the shapes: it only
        // picks candidates).
        const btBroadphaseProxy& proxy = *b->body->getBroadphaseHandle();
        m.overlaps_of(b, {from_bt(proxy.m_aabbMin), from_bt(proxy.m_aabbMax)}, b, true, out);
    }
    m.refresh_lists();
    for (ShapeRec* s : m.sides) {
        if (s->kind == Kind::Solid)
            m.overlaps_of(s, Impl::library_box(*s->object), nullptr, true, out);
        else
            m.overlaps_of(s, Impl::trigger_box(*s), s->body, false, out);
    }
    auto key = [](const TriggerOverlap& o) { return std::pair{o.trigger_id, o.other_id}; };
    std::sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    out.erase(std::unique(out.begin(), out.end(), [&](const auto& a, const auto& b) { return key(a) == key(b); }),
              out.end());
}

void PhysicsBackend::contacts(std::vector<ContactInfo>& out) {
    Impl& m = *impl_;
    out.clear();
    const int count = m.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        const Entity* e0 = entity_of(o0);
        const Entity* e1 = entity_of(o1);
        if (!e0 || !e1 || e0->kind == Kind::Trigger || e1->kind == Kind::Trigger) continue;
        int deepest = 0;
        for (int p = 1; p < points; ++p)
            if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = p;
        const btManifoldPoint& pt = manifold->getContactPoint(deepest);
        ShapeRec* a = shape_of(o0, nullptr, pt.m_index0);
        ShapeRec* b = shape_of(o1, nullptr, pt.m_index1);
        if (!a || !b || a == b || !present(*a) || !present(*b)) continue;
        auto body_of = [](const Entity* e) { return e->kind == Kind::Body ? static_cast<const BodyRec*>(e)->rb : nullptr; };
        ContactInfo c{a->collider,
                      b->collider,
                      a->id,
                      b->id,
                      body_of(e0),
                      body_of(e1),
                      from_bt(pt.getPositionWorldOnB()),
                      from_bt(pt.m_normalWorldOnB),
                      m.velocity_of(o0),
                      m.velocity_of(o1),
                      pt.getDistance()};
        if (c.a_id > c.b_id) {
            std::swap(c.a, c.b);
            std::swap(c.a_id, c.b_id);
            std::swap(c.body_a, c.body_b);
            std::swap(c.velocity_a, c.velocity_b);
            c.normal = -c.normal;
        }
        out.push_back(c);
    }
    auto key = [](const ContactInfo& c) { return std::pair{c.a_id, c.b_id}; };
    // Per pair, the deepest manifold first; then one entry per pair.
    std::sort(out.begin(), out.end(), [&](const auto& x, const auto& y) {
        return key(x) != key(y) ? key(x) < key(y) : x.distance < y.distance;
    });
    out.erase(std::unique(out.begin(), out.end(), [&](const auto& x, const auto& y) { return key(x) == key(y); }),
              out.end());
}

bool PhysicsBackend::raycast(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t layer_mask,
                             bool hit_triggers, RaycastHit& hit) {
    Impl& m = *impl_;
    m.ensure_topology();
    m.refresh_layers();
    // The broadphase's tree gives the solids whose boxes the ray crosses, the trigger index the
    // triggers; each shape is then cast against exactly, and the nearest hit wins (of two at
    // the same distance, the one registered first).
    struct Ray : btBroadphaseRayCallback {
        Vec3 origin, direction;
        float max_distance;
        std::uint32_t mask;
        std::vector<Impl::Part>& parts;
        ShapeRec* best = nullptr;
        ShapeHit best_hit;
        Ray(Vec3 o, Vec3 d, float m, std::uint32_t k, std::vector<Impl::Part>& p)
            : origin(o), direction(d), max_distance(m), mask(k), parts(p) {}

        float reach() const { return best ? best_hit.distance : max_distance; }
        bool accepts(const ShapeRec& s) const { return present(s) && layer_in(mask, s); }
        // The record's own fields first; whether its collider is still there only for a hit.
        void consider(const Impl::Part& p) {
            if (!layer_in(mask, *p.rec)) return;
            ShapeHit h;
            if (!raycast_shape(p.placed, origin, direction, reach(), h)) return;
            if (best && (h.distance > best_hit.distance || (h.distance == best_hit.distance && p.rec->id > best->id)))
                return;
            if (!present(*p.rec)) return;
            best = p.rec;
            best_hit = h;
        }
        // Whether anything of the library object can be hit, before its parts are placed.
        bool any_accepted(const Entity* e) const {
            if (!e) return false;
            if (e->kind != Kind::Body) return accepts(*static_cast<const ShapeRec*>(e));
            const auto& children = static_cast<const BodyRec*>(e)->children;
            return std::any_of(children.begin(), children.end(), [&](const ShapeRec* c) { return accepts(*c); });
        }
        bool process(const btBroadphaseProxy* proxy) override {
            const Entity* e = entity_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!any_accepted(e)) return true;
            Impl::parts_of(e, parts);
            for (const Impl::Part& p : parts) consider(p);
            return true;
        }
    };
    Ray ray(origin, direction, max_distance, layer_mask, m.ray_parts);
    const btVector3 dir = to_bt(direction);
    for (int i = 0; i < 3; ++i) {
        ray.m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0;
    }
    ray.m_lambda_max = max_distance;
    if ((layer_mask & m.solid_layers) != 0)
        m.broadphase.rayTest(to_bt(origin), to_bt(origin + direction * max_distance), ray);
    if (hit_triggers)
        m.triggers.raycast(origin, direction, ray.reach(), [&](ShapeRec* t, float) {
            ray.consider(Impl::part_of(*t));
            return ray.reach();
        });
    if (!ray.best) return false;
    hit.collider = ray.best->collider;
    hit.object = &hit.collider->object();
    hit.distance = ray.best_hit.distance;
    hit.point = origin + direction * hit.distance;
    hit.normal = ray.best_hit.normal.normalized();
    return true;
}

int PhysicsBackend::broadphase_depth() const {
    const btDbvtBroadphase& b = impl_->broadphase;
    return std::max({btDbvt::maxdepth(b.m_sets[0].m_root), btDbvt::maxdepth(b.m_sets[1].m_root), impl_->triggers.depth()});
}

void PhysicsBackend::overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask, std::vector<Collider*>& out) {
    Impl& m = *impl_;
    m.ensure_topology();
    m.refresh_layers();
    const float r = std::max(radius, 0.0001f);
    btSphereShape sphere(r);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    std::vector<ShapeRec*> found;
    SphereQuery query(&probe, layer_mask, found);
    m.world.contactTest(&probe, query);
    ColliderShape ball;
    ball.kind = ShapeKind::Sphere;
    ball.radius = r;
    const PlacedShape placed{ball, center, Quat::identity()};
    m.triggers.query(placed_bounds(placed), [&](ShapeRec* t) {
        if (present(*t) && layer_in(layer_mask, *t) && shapes_overlap(placed, Impl::part_of(*t).placed)) found.push_back(t);
    });
    std::sort(found.begin(), found.end(), [](const ShapeRec* a, const ShapeRec* b) { return a->id < b->id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (ShapeRec* s : found) out.push_back(s->collider);
}

}  // namespace nw
