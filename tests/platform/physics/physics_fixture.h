#pragma once
// A scene with a physics world, and a recorder component that notes every trigger and
// collision notification its object hears as "<object>.<hook>:<other object's name>".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace nw::test {

std::vector<std::string>& physics_trace();

class ContactRecorder : public Component {
    NW_COMPONENT(ContactRecorder)

    std::vector<Collision> collisions;
    std::vector<std::string> leave_tags;  // the other object's tag, read inside on_trigger_leave

    void on_trigger_enter(Collider& other) override { note("enter", other); }
    void on_trigger_leave(Collider& other) override {
        leave_tags.push_back(other.object().tag());
        note("leave", other);
    }
    void on_collision_enter(Collision& c) override {
        collisions.push_back(c);
        note("collision", *c.collider);
    }

private:
    void note(const char* hook, Collider& other) {
        physics_trace().push_back(object().name() + "." + hook + ":" + other.object().name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        physics_trace().clear();
        if (!engine.service<PhysicsWorld>()) engine.add_service(std::make_unique<PhysicsWorld>());
        world = engine.service<PhysicsWorld>();
    }

    // An object at `at` with a box collider of `size` (and, when asked, a recorder).
    SceneObject* box(const std::string& name, Vec3 at, Vec3 size = Vec3::one(), bool trigger = false,
                     bool record = true) {
        SceneObject* o = scene.create_object(name);
        o->transform().set_position(at);
        if (record) o->add_component<ContactRecorder>();
        auto* c = o->add_component<BoxCollider>();
        c->set_size(size);
        c->set_is_trigger(trigger);
        return o;
    }
    // A box with a dynamic rigid body that ignores gravity unless told.
    RigidBody* body(const std::string& name, Vec3 at, bool gravity = false) {
        RigidBody* rb = box(name, at, {0.5f, 0.5f, 0.5f})->add_component<RigidBody>();
        rb->use_gravity = gravity;
        return rb;
    }
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) engine.run_frame(0.02);
    }

    Engine engine;
    Scene& scene = engine.reset_scene("PhysicsTest");
    PhysicsWorld* world = nullptr;
};

}  // namespace nw::test
