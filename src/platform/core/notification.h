#pragma once
// Class-wide helpers that many components use.
//
// Notification<Args...>: a multicast list of handlers kept by a class (an ads facade's
// "reward" notification, say). Listeners subscribe when enabled and unsubscribe when
// disabled; raising calls every handler in subscription order; handlers whose owner has been
// destroyed are skipped; a handler that throws is reported and the rest still run.
//
// SingleInstance<T>: a class-wide reference such as `GameManager::Instance`; a destroyed
// component reads absent. Whether a newer one replaces the older is the class's choice:
// `replace` or `claim_if_absent`.

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/callback_guard.h"
#include "platform/core/ref.h"

namespace nw {

template <class... Args>
class Notification {
public:
    using Id = unsigned long long;

    Id subscribe(const Object& owner, std::function<void(Args...)> handler) {
        Id id = next_id_++;
        handlers_.push_back({owner.handle(), std::move(handler), id});
        return id;
    }
    void unsubscribe(Id id) {
        std::erase_if(handlers_, [&](const Entry& e) { return e.id == id; });
    }
    void unsubscribe_all(const Object& owner) {
        std::erase_if(handlers_, [&](const Entry& e) { return e.owner == owner.handle(); });
    }

    void raise(Args... args) {
        // Handlers subscribed while it runs wait for the next raise.
        const size_t count = handlers_.size();
        for (size_t i = 0; i < count && i < handlers_.size(); ++i) {
            Entry entry = handlers_[i];
            Object* owner = HandleTable::get(entry.owner);
            if (!owner) continue;
            guarded(owner, "a notification handler", [&] { entry.handler(args...); });
        }
        std::erase_if(handlers_, [](const Entry& e) { return !HandleTable::get(e.owner); });
    }

    size_t subscriber_count() const {
        size_t n = 0;
        for (const Entry& e : handlers_)
            if (HandleTable::get(e.owner)) ++n;
        return n;
    }
    void clear() { handlers_.clear(); }

private:
    struct Entry {
        Handle owner;
        std::function<void(Args...)> handler;
        Id id;
    };
    std::vector<Entry> handlers_;
    Id next_id_ = 1;
};

// Every class-wide single instance of the program, so tools can name them
// ("CommonScript.Instance") and snapshots can list them.
struct SingleInstanceSlot {
    const void* slot;
    std::string_view (*type_name)();
    std::function<Object*()> get;
};
const std::vector<SingleInstanceSlot>& single_instance_slots();
void add_single_instance_slot(SingleInstanceSlot slot);
void remove_single_instance_slot(const void* slot);

template <class T>
class SingleInstance {
public:
    SingleInstance() {
        add_single_instance_slot({this, &SingleInstance::type_name, [this]() -> Object* { return ref_.get(); }});
    }
    ~SingleInstance() { remove_single_instance_slot(this); }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.operator->(); }
    explicit operator bool() const { return static_cast<bool>(ref_); }
    // The newest one wins.
    void replace(T* instance) { ref_ = Ref<T>(instance); }
    // The first one stays while it lives; returns whether `instance` is now the instance.
    bool claim_if_absent(T* instance) {
        if (!ref_) ref_ = Ref<T>(instance);
        return ref_.get() == instance;
    }
    void release(const T* instance) {
        if (ref_.get() == instance) ref_.reset();
    }

private:
    static std::string_view type_name() { return T::type_name; }
    Ref<T> ref_;
};

}  // namespace nw
