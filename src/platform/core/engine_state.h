#pragma once
// EngineState: what one engine owns that the object model reaches without being handed the
// engine: the handle table, the random numbers, the next instance id and the next scene
// serial. Two engines in one process share none of it, so each runs as it would alone.
//
// An object takes its instance id and handle from the current state. An engine makes its
// state current when it is made and whenever it works (a frame, a scene load); a scene does
// so when objects or components are added to it. Outside every engine the process has a
// state of its own.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/core/random.h"

namespace nw {

class EngineState {
public:
    explicit EngineState(std::uint64_t seed = 0) : random_(seed) {}
    ~EngineState();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    HandleTable& handles() { return handles_; }
    Random& random() { return random_; }
    int take_instance_id() { return next_instance_id_++; }
    unsigned long long take_scene_serial() { return next_scene_serial_++; }

    // The state of the engine working now on this thread (the process's own outside engines).
    static EngineState& current();
    // The process's own state, used outside every engine.
    static EngineState& process();
    // Makes this state current until another is made current or this one is destroyed.
    void make_current();

    // Makes `state` current for a scope, then brings back the one before.
    class Use {
    public:
        explicit Use(EngineState& state);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        EngineState* previous_;
    };

private:
    HandleTable handles_;
    Random random_;
    int next_instance_id_ = 1;
    unsigned long long next_scene_serial_ = 1;
};

}  // namespace nw
