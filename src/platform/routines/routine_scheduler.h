#pragma once
// Runs every started routine: resumes those whose wait is over at the frame's routine step
// and at its end-of-frame step. A routine is owned by the component that started it.

#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace nw {

class Component;
class FrameClock;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once, up to its first wait.
    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    // Stops only the routines this component started.
    void stop_all(const Component& owner);
    bool is_running(RoutineHandle handle) const;
    size_t count() const;
    size_t count_owned_by(const Component& owner) const;

    // Frame step 5: routines whose next-frame or seconds wait is over.
    void resume_due() { resume(false); }
    // Frame step 7: routines waiting for the end of the frame.
    void resume_end_of_frame() { resume(true); }
    // Step 7 has passed this frame: end-of-frame waits asked from now on belong to the next.
    void set_past_end_of_frame(bool past) { past_end_of_frame_ = past; }

private:
    struct Entry {
        Routine::Handle coroutine;
        Component* owner = nullptr;
        Handle owner_handle;
        RoutineHandle id;
        WaitKind wait = WaitKind::None;
        double wait_start = 0;
        double wait_seconds = 0;
        long long ready_frame = 0;  // earliest frame to resume in
        bool running = false;
        bool stopped = false;
        Entry* next_free = nullptr;  // while on the free list
    };

    // A cleared entry from the free list; an empty list first grows by a slab.
    Entry& take_entry();
    void add_slab();
    void resume(bool end_of_frame_step);
    // Runs one step of the entry and records its next wait; finished or failed ones stop.
    void step(Entry& entry);
    void finish(Entry& entry);
    void compact();
    bool due(const Entry& entry, bool end_of_frame_step) const;

    const FrameClock& clock_;
    // Entries live in slabs and stay where they are while a routine runs (it may start others).
    // The running ones are listed in the order they were started; finished ones go back on the
    // free list for the next start. Each new slab is as large as all before it, so the pool
    // doubles whenever more routines run at once than it holds: a few growths early on, then
    // room for the swings of a steady scene without touching the heap.
    std::vector<Entry*> entries_;  // capacity kept at the pool's size: adding never reallocates
    std::vector<std::unique_ptr<Entry[]>> slabs_;
    Entry* free_ = nullptr;
    size_t pool_size_ = 0;
    unsigned long long next_id_ = 1;
    bool past_end_of_frame_ = false;
    bool needs_compact_ = false;
    int resuming_ = 0;  // nesting depth of resume loops; compaction waits until 0
};

}  // namespace nw
