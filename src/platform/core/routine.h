#pragma once
// Timed routines: C++20 coroutines that run across frames. The type lives with the object
// model because a component starts its own routines; routines/ holds the scheduler that runs them.
//
//   nw::Routine blink() {
//       while (true) {
//           lamp->set_enabled(!lamp->enabled());
//           co_await nw::wait_seconds(0.5f);   // scaled time: stops while frozen
//       }
//   }
//   start_routine(blink());   // runs up to the first wait at once
//
// A routine belongs to the component that started it and dies with it.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

namespace nw {

// Where routine frames live: freed frames are kept on free lists by size and handed out again,
// so a routine started every few frames (a door's movement at every arrival) costs no heap
// allocation once the lists hold as many frames as ever ran at once.
namespace routine_frames {
void* allocate(std::size_t size);
void release(void* frame, std::size_t size) noexcept;
// False in sanitizer builds, where every frame is its own allocation so that a use after a
// routine's end is still caught.
bool pooled();
}  // namespace routine_frames

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return routine_frames::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { routine_frames::release(frame, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // Hands the coroutine to the scheduler, which destroys it from then on.
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// The awaitable behind every wait: it records what the routine waits for.
struct WaitAwaitable {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
inline WaitAwaitable next_frame() { return {{WaitKind::NextFrame, 0}}; }
// Resumes once this much scaled time has passed (never in the same frame).
inline WaitAwaitable wait_seconds(double seconds) { return {{WaitKind::Seconds, seconds}}; }
// Resumes once this much real time has passed, frozen or not.
inline WaitAwaitable wait_real_seconds(double seconds) { return {{WaitKind::RealSeconds, seconds}}; }
// Resumes after this frame's drawing (this frame if asked before that point).
inline WaitAwaitable end_of_frame() { return {{WaitKind::EndOfFrame, 0}}; }

// Identifies one started routine, for stopping it.
struct RoutineHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace nw
