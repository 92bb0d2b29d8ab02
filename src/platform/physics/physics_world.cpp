#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/callback_guard.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace nw {

namespace {

// A contact counts as begun once its deepest point is this close; it then lasts while the
// pair keeps any contact point, so a body resting on a floor does not begin again and again.
constexpr float touch_distance = 0.005f;

template <class P>
std::pair<std::uint64_t, std::uint64_t> key(const P& p) {
    if constexpr (requires { p.trigger_id; })
        return {p.trigger_id, p.other_id};
    else
        return {p.a_id, p.b_id};
}

// Calls `call` on every component of `object` while the object is active and not destroyed;
// each call goes through the callback boundary.
template <class F>
void notify(SceneObject& object, const char* hook, F&& call) {
    if (!object.alive() || !object.active_in_hierarchy()) return;
    // Handles taken first, as handlers may add or destroy components; an object's handful of
    // components fits on the stack, so a notification allocates nothing.
    constexpr size_t on_stack = 16;
    Handle local[on_stack];
    std::vector<Handle> spilled;
    const auto& components = object.all_components();
    Handle* handles = local;
    if (components.size() > on_stack) {
        spilled.resize(components.size());
        handles = spilled.data();
    }
    size_t count = 0;
    for (auto& c : components)
        if (c->alive()) handles[count++] = c->handle();
    for (size_t i = 0; i < count; ++i) {
        if (!object.alive() || !object.active_in_hierarchy()) return;
        auto* c = static_cast<Component*>(HandleTable::get(handles[i]));
        if (c) guarded(c, hook, [&] { call(*c); });
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld(Vec3 gravity) : backend_(std::make_unique<PhysicsBackend>(gravity)) {}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered outlives the world: it must not call back into it.
    for (Collider* c : backend_->colliders()) c->world_ = nullptr;
    for (RigidBody* b : backend_->bodies()) b->world_ = nullptr;
}

Vec3 PhysicsWorld::gravity() const { return backend_->gravity(); }

void PhysicsWorld::set_gravity(Vec3 gravity) { backend_->set_gravity(gravity); }

// [SECTION] registration

void PhysicsWorld::add_collider(Collider& collider) {
    collider.world_ = this;
    collider.check_fields();
    backend_->add_collider(collider);
}

void PhysicsWorld::remove_collider(Collider& collider) {
    collider.world_ = nullptr;
    if (!backend_->has_collider(collider)) return;
    backend_->remove_collider(collider);
    const std::vector<TriggerPair> owed = drop_pairs(collider);
    for (const TriggerPair& p : owed) send_leave(p);
}

void PhysicsWorld::collider_changed(Collider& collider) { backend_->collider_changed(collider); }

void PhysicsWorld::forget(Collider& collider) {
    collider.world_ = nullptr;
    if (!backend_->has_collider(collider)) return;
    backend_->remove_collider(collider);
    drop_pairs(collider);
}

void PhysicsWorld::add_body(RigidBody& body) {
    body.world_ = this;
    body.check_fields();
    backend_->add_body(body);
}

void PhysicsWorld::remove_body(RigidBody& body) {
    body.world_ = nullptr;
    backend_->remove_body(body);
}

void PhysicsWorld::forget(RigidBody& body) { remove_body(body); }

bool PhysicsWorld::is_registered(const Collider& collider) const { return backend_->has_collider(collider); }

size_t PhysicsWorld::collider_count() const { return backend_->colliders().size(); }

int PhysicsWorld::broadphase_depth() const { return backend_->broadphase_depth(); }

std::vector<PhysicsWorld::TriggerPair> PhysicsWorld::drop_pairs(const Collider& collider) {
    std::vector<TriggerPair> owed;
    std::erase_if(trigger_pairs_, [&](const TriggerPair& p) {
        if (p.trigger != &collider && p.other != &collider) return false;
        if (!p.announced) return true;
        owed.push_back(p);
        if (p.trigger == entering_trigger_ && p.other == entering_other_) {
            owed.back().trigger_side_only = true;
            enter_cut_short_ = true;
        }
        return true;
    });
    return owed;
}

// [SECTION] the step

void PhysicsWorld::physics_step(Scene&, float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    backend_->step(dt);
    // The step's lists are kept between steps so that a steady step allocates nothing.
    std::vector<TriggerPair>& left = left_;
    std::vector<PairKey>& entered = entered_;
    std::vector<ContactInfo>& begun = begun_;
    left.clear();
    entered.clear();
    begun.clear();
    diff_trigger_pairs(left, entered);
    diff_contacts(begun);

    // Handlers run now, after the step. They may disable or destroy colliders: a pair dropped
    // before its enter was sent is skipped (and owes no leave).
    for (const TriggerPair& p : left) send_leave(p);
    for (const PairKey& k : entered) {
        auto it = std::lower_bound(trigger_pairs_.begin(), trigger_pairs_.end(), k,
                                   [](const TriggerPair& p, const PairKey& v) { return key(p) < v; });
        if (it == trigger_pairs_.end() || key(*it) != k || it->announced) continue;
        it->announced = true;
        const TriggerPair pair = *it;
        send_enter(pair);
    }
    for (const ContactInfo& c : begun)
        if (backend_->has_collider(*c.a) && backend_->has_collider(*c.b)) send_collision(c);
}

void PhysicsWorld::diff_trigger_pairs(std::vector<TriggerPair>& left, std::vector<PairKey>& entered) {
    backend_->trigger_overlaps(overlaps_);
    std::vector<TriggerPair>& next = next_pairs_;
    // No reserve: an exact one would reallocate at every new highest count; growing by
    // doubling, kept from step to step, soon stops allocating.
    next.clear();
    // A pair with a collider destroyed this frame lasts until the collider's teardown, which
    // sends its leave.
    auto end_pair = [&](const TriggerPair& p) {
        if (!p.trigger->alive() || !p.other->alive())
            next.push_back(p);
        else if (p.announced)
            left.push_back(p);
    };
    size_t i = 0;
    for (const TriggerOverlap& o : overlaps_) {
        while (i < trigger_pairs_.size() && key(trigger_pairs_[i]) < key(o)) end_pair(trigger_pairs_[i++]);
        if (i < trigger_pairs_.size() && key(trigger_pairs_[i]) == key(o)) {
            next.push_back(trigger_pairs_[i++]);
        } else {
            next.push_back({o.trigger, o.other, o.trigger_id, o.other_id, false});
            entered.push_back(key(o));
        }
    }
    for (; i < trigger_pairs_.size(); ++i) end_pair(trigger_pairs_[i]);
    trigger_pairs_.swap(next);
}

void PhysicsWorld::diff_contacts(std::vector<ContactInfo>& begun) {
    // A pair begins when it first comes close enough and lasts while it keeps contact points.
    backend_->contacts(contacts_);
    std::vector<TouchPair>& touching = next_touching_;
    touching.clear();  // kept and grown by doubling, as the trigger pairs
    size_t j = 0;
    for (const ContactInfo& c : contacts_) {
        while (j < touching_.size() && key(touching_[j]) < key(c)) ++j;
        const bool was_touching = j < touching_.size() && key(touching_[j]) == key(c);
        if (!was_touching && c.distance > touch_distance) continue;
        touching.push_back({c.a_id, c.b_id});
        if (!was_touching) begun.push_back(c);
    }
    touching_.swap(touching);
}

void PhysicsWorld::send_enter(const TriggerPair& pair) {
    entering_trigger_ = pair.trigger;
    entering_other_ = pair.other;
    enter_cut_short_ = false;
    notify(pair.trigger->object(), "on_trigger_enter", [&](Component& c) { c.on_trigger_enter(*pair.other); });
    const bool cut_short = enter_cut_short_;
    entering_trigger_ = entering_other_ = nullptr;
    if (!cut_short)
        notify(pair.other->object(), "on_trigger_enter", [&](Component& c) { c.on_trigger_enter(*pair.trigger); });
}

void PhysicsWorld::send_leave(const TriggerPair& pair) {
    notify(pair.trigger->object(), "on_trigger_leave", [&](Component& c) { c.on_trigger_leave(*pair.other); });
    if (!pair.trigger_side_only)
        notify(pair.other->object(), "on_trigger_leave", [&](Component& c) { c.on_trigger_leave(*pair.trigger); });
}

void PhysicsWorld::send_collision(const ContactInfo& contact) {
    auto side = [&](Collider& other, RigidBody* other_body, Vec3 normal, Vec3 relative_velocity) {
        Collision collision;
        collision.collider = &other;
        collision.object = &other.object();
        collision.rigid_body = other_body;
        collision.point = contact.point;
        collision.normal = normal;
        collision.relative_velocity = relative_velocity;
        return collision;
    };
    Collision for_a = side(*contact.b, contact.body_b, contact.normal, contact.velocity_a - contact.velocity_b);
    Collision for_b = side(*contact.a, contact.body_a, -contact.normal, contact.velocity_b - contact.velocity_a);
    notify(contact.a->object(), "on_collision_enter", [&](Component& c) {
        Collision copy = for_a;
        c.on_collision_enter(copy);
    });
    if (!backend_->has_collider(*contact.a) || !backend_->has_collider(*contact.b)) return;
    notify(contact.b->object(), "on_collision_enter", [&](Component& c) {
        Collision copy = for_b;
        c.on_collision_enter(copy);
    });
}

// [SECTION] queries

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit, std::uint32_t layer_mask,
                           bool hit_triggers) {
    hit = {};
    const float length = direction.length();
    if (layer_mask == LayerMask::none || !(length > 0) || !std::isfinite(length) || !(max_distance > 0)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    // A ray to infinity is a very long ray; the library needs an end point.
    const float distance = std::min(max_distance, 1.0e6f);
    return backend_->raycast(origin, direction / length, distance, layer_mask, hit_triggers, hit);
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask) {
    std::vector<Collider*> out;
    if (!(radius >= 0) || !std::isfinite(radius)) {
        log::errorf("overlap_sphere: radius {} is not a size; nothing found", radius);
        return out;
    }
    if (layer_mask == LayerMask::none) return out;
    backend_->overlap_sphere(center, radius, layer_mask, out);
    return out;
}

}  // namespace nw
