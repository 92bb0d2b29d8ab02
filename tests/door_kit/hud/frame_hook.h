#pragma once
// FrameHook: runs one action in the per-frame step of the next frame, as an event list would.
// The HUD tests use it to act from inside a frame.

#include <functional>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/describe.h"

namespace nw::game::test {

class FrameHook : public nw::Component {
    NW_COMPONENT(FrameHook)
    std::function<void()> action;
    void on_frame() override {
        if (auto run = std::exchange(action, nullptr)) run();
    }
};
inline void FrameHook::describe(nw::Describe<FrameHook>&) {}

}  // namespace nw::game::test
