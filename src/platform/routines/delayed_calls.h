#pragma once
// Delayed calls: a component's own operation, named by a string, called after a delay in
// scaled time. They go on while the component is disabled or inactive and end with it.

#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace nw {

class Component;
class FrameClock;
struct OpInfo;

class DelayedCalls {
public:
    explicit DelayedCalls(const FrameClock& clock) : clock_(clock) {}

    // False (with an error line) when the component has no operation of that name callable
    // without an argument.
    bool add(Component& owner, std::string_view op_name, double seconds);
    bool is_pending(const Component& owner, std::string_view op_name) const;
    void cancel(const Component& owner, std::string_view op_name);
    void cancel_all(const Component& owner);
    size_t count() const { return calls_.size(); }

    // Frame step 5: calls those that are due, in the order they were asked for.
    void run_due();

private:
    struct Call {
        Handle owner;
        const OpInfo* op;
        double due;
    };
    const FrameClock& clock_;
    std::vector<Call> calls_;
    std::vector<Call> due_;  // reused each frame
};

}  // namespace nw
