#pragma once
// FrameService: a platform service with its own place in the frame (physics, navigation,
// animation, the user interface, ...). The engine calls these hooks in its frame order (see
// engine/engine.h); a service needs only this header and the engine context to take part.

#include <nlohmann/json.hpp>

namespace nw {

class Scene;

class FrameService {
public:
    virtual ~FrameService() = default;
    // Frame step 1, after input is sampled: dispatch of UI clicks and package handlers.
    virtual void frame_start(Scene&) {}
    // A new scene has been created (its objects exist and have run on_create/on_enable).
    virtual void scene_started(Scene&) {}
    // Frame step 3, once per fixed step, after the components' on_physics_step.
    virtual void physics_step(Scene&, float) {}
    // Frame step 6, before the GUI pass.
    virtual void late_frame(Scene&) {}
    // Frame step 6, after the GUI pass: the picture of the frame.
    virtual void draw(Scene&) {}
    // A snapshot of the scene is being written: a service adds the sections it owns.
    virtual void add_to_snapshot(nlohmann::json&) {}
};

}  // namespace nw
