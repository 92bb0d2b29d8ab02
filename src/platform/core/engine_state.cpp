/*
 * Keeps a current-state pointer for each thread and falls back to one process-wide state, built on
 * first use, when none is set.
 */
#include "platform/core/engine_state.h"

namespace nw {

namespace {

thread_local EngineState* current_state = nullptr;

}  // namespace

EngineState& EngineState::process() {
    static EngineState state;
    return state;
}

EngineState::~EngineState() {
    if (current_state == this) current_state = nullptr;
}

EngineState& EngineState::current() { return current_state ? *current_state : process(); }

void EngineState::make_current() { current_state = this; }

// Saves a null pointer as well, so leaving such a scope brings back the process-wide fallback.
EngineState::Use::Use(EngineState& state) : previous_(current_state) { current_state = &state; }

EngineState::Use::~Use() { current_state = previous_; }

}  // namespace nw
