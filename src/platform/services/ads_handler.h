#pragma once
// PackageHandler: a handler that an outside package (ads, cross-promotion, online services)
// calls back later, at frame step 1. It remembers the component that handed it over: once that
// component is destroyed the handler is skipped, so no late call reaches freed code. The call
// goes through the engine's callback boundary, so a throwing handler is one error line.

#include <functional>
#include <utility>

#include "platform/core/callback_guard.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace nw {

template <class... Args>
class PackageHandler {
public:
    PackageHandler() = default;
    // `owner` may be null: the handler then lives as long as the package.
    PackageHandler(std::function<void(Args...)> fn, const Object* owner)
        : fn_(std::move(fn)), owner_(owner ? owner->handle() : Handle{}), has_owner_(owner != nullptr) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    // False when there is no function or its owner has gone.
    bool callable() const { return fn_ && (!has_owner_ || HandleTable::get(owner_)); }

    // Calls it; returns false (and calls nothing) when it is not callable.
    bool call(const char* during, Args... args) const {
        if (!callable()) return false;
        const Object* owner = has_owner_ ? HandleTable::get(owner_) : nullptr;
        guarded(owner, during, [&] { fn_(args...); });
        return true;
    }

private:
    std::function<void(Args...)> fn_;
    Handle owner_;
    bool has_owner_ = false;
};

}  // namespace nw
