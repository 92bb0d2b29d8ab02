#pragma once
// A tiny engine for animation tests: an empty scene, the animation service (added only when
// the engine does not install one itself) and clips made in code under a name.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::test {

struct AnimRig {
    Engine engine;
    Scene& scene;

    AnimRig() : scene(engine.reset_scene("AnimTest")) {
        type_of<ClipPlayer>();
        type_of<Animator>();
        if (!engine.service<AnimationSystem>()) engine.add_service(std::make_unique<AnimationSystem>());
    }

    AnimationClip* clip(std::string name, float length, ClipWrap wrap, std::vector<ClipTrack> tracks) {
        return engine.assets().add(std::move(name), AnimationClip::make(length, wrap, std::move(tracks)));
    }
    // A clip moving its own object along x: x equals the clip time.
    AnimationClip* ramp(std::string name, float length, ClipWrap wrap) {
        return clip(std::move(name), length, wrap,
                    {ClipTrack::position("", {{0.0f, Vec3{0, 0, 0}}, {length, Vec3{length, 0, 0}}})});
    }
    // A clip holding its own object at x = `x`.
    AnimationClip* hold_x(std::string name, float x, ClipWrap wrap = ClipWrap::Loop) {
        return clip(std::move(name), 1, wrap, {ClipTrack::position("", {{0.0f, Vec3{x, 0, 0}}, {1.0f, Vec3{x, 0, 0}}})});
    }
    ClipPlayer* player_on(SceneObject* o, std::vector<AnimationClip*> clips) {
        auto* p = o->add_component<ClipPlayer>();
        for (AnimationClip* c : clips) p->clips.push_back(c);
        return p;
    }
    float x_of(SceneObject* o) const { return o->transform().local_position().x; }
};

}  // namespace nw::test
