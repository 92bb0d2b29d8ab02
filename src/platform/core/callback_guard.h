#pragma once
// The engine's callback boundary. What it is there for is an UnsetReference (a reference the
// scene left unset): that callback ends at that step with one error line naming the scene,
// object, component and field; the steps done before stay done and the engine goes on. Any
// other exception is a bug: debug and sanitizer builds fail loudly at once (see assert.h);
// release builds log the component and the callback and go on.

#include <exception>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace nw {

class Object;

void report_unset_reference(const Object* where, const char* during, const UnsetReference& e);
void report_callback_error(const Object* where, const char* during, const char* message);

// `where` is the component (or object) whose code runs; `during` names the callback. Lines
// the callback writes name `where` as their source.
template <class F>
void guarded(const Object* where, const char* during, F&& fn) noexcept {
    struct SourceScope {
        const Object* previous;
        ~SourceScope() { log::exchange_source(previous); }
    } scope{log::exchange_source(where)};
    try {
        std::forward<F>(fn)();
    } catch (const UnsetReference& e) {
        report_unset_reference(where, during, e);
    } catch (const std::exception& e) {
        report_callback_error(where, during, e.what());
    } catch (...) {
        report_callback_error(where, during, "unknown exception");
    }
}

}  // namespace nw
