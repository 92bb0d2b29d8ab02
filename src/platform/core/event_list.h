#pragma once
// EventList: an ordered list of bindings {target, operation, argument} that scene data wires
// to public operations, resolved once when the scene loads, plus listeners added in code.
// Invoking calls each binding in order, synchronously; a binding whose target is destroyed
// is skipped, and a binding that fails is reported and skipped while the rest go on.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/value.h"

namespace nw {

class Object;
struct OpInfo;

class EventList {
public:
    struct Binding {
        Handle target;
        const OpInfo* op = nullptr;
        ArgValue arg;
    };

    void invoke() const;

    void add_binding(Object& target, const OpInfo& op, ArgValue arg = {});
    // Finds the operation by name on the target's type (and its bases) with an argument
    // that fits `arg`; false with an error line when there is none.
    bool add_binding(Object& target, std::string_view op_name, ArgValue arg = {});
    // Listeners added in code run after the bindings, in the order added.
    void add_listener(std::function<void()> listener);
    void clear_listeners() { listeners_.clear(); }

    bool empty() const { return bindings_.empty() && listeners_.empty(); }
    size_t size() const { return bindings_.size() + listeners_.size(); }
    const std::vector<Binding>& bindings() const { return bindings_; }
    std::vector<Binding>& bindings() { return bindings_; }

private:
    std::vector<Binding> bindings_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace nw
