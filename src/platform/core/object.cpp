/*
 * Takes an object's id and handle from the current engine and gives the handle back once, early or
 * on destruction.
 */
#include "platform/core/object.h"

#include "platform/core/engine_state.h"

namespace nw {

Object::Object() {
    EngineState& state = EngineState::current();
    instance_id_ = state.take_instance_id();
    handle_ = state.handles().acquire(this);
}

Object::~Object() { release_handle(); }

void Object::release_handle() {
    // Already empty after an early release, so the destructor's call does nothing.
    if (!handle_) return;
    HandleTable::release(handle_);
    handle_ = {};
}

}  // namespace nw
