#pragma once
// Ref<T>: a weak reference to a scene object or component. It reads absent once the target is
// destroyed. Dereferencing an absent Ref throws UnsetReference, which the engine catches at its
// callback boundary and reports with the scene, object, component and field.

#include <exception>
#include <type_traits>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace nw {

class UnsetReference : public std::exception {
public:
    explicit UnsetReference(const void* ref_address) : ref_address_(ref_address) {}
    const char* what() const noexcept override { return "reference is not set"; }
    // Address of the Ref that was dereferenced; used to name the field it lives in.
    const void* ref_address() const { return ref_address_; }

private:
    const void* ref_address_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr when unset or destroyed.
    T* get() const { return static_cast<T*>(HandleTable::get(handle_)); }
    explicit operator bool() const { return get() != nullptr; }

    T* operator->() const { return require(); }
    T& operator*() const { return *require(); }
    T* require() const {
        T* target = get();
        if (!target) throw UnsetReference(this);
        return target;
    }

    void reset() { handle_ = {}; }
    Handle handle() const { return handle_; }
    static Ref from_handle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    Handle handle_;
};

}  // namespace nw
