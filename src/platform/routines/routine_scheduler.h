#pragma once
// Runs every started routine: resumes those whose wait is over at the frame's routine step
// and at its end-of-frame step. A routine is owned by the component that started it.

#include <memory>
#include <vector>

#include "platform/core/routine.h"

namespace nw {

class Component;
class FrameClock;

// One started routine's place in the scheduler (internal to it). Component names the type to
// hold the first of its own routines.
struct RoutineEntry;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once, up to its first wait. A component's routines all
    // run on one scheduler (its engine's): the component holds the first of them.
    RoutineHandle start(Component& owner, Routine routine);
    // Finds the routine directly from its handle, however many others run.
    void stop(RoutineHandle handle);
    // Stops only the routines this component started, walking just those.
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
    using Entry = RoutineEntry;

    // A cleared entry from the free list, with the next use of its slot; an empty list first
    // grows by a slab.
    Entry& take_entry();
    void add_slab();
    // The entry of a routine that has not finished, or nullptr.
    Entry* find(RoutineHandle handle) const;
    // The owner's routines form a ring in the order they were started; the owner holds the first.
    static void link_to_owner(Entry& entry);
    static void unlink_from_owner(Entry& entry);
    void resume(bool end_of_frame_step);
    // Runs one step of the entry and records its next wait; finished or failed ones stop.
    void step(Entry& entry);
    void finish(Entry& entry);
    // Takes ended routines off the list, back onto the free list (not while a loop walks it).
    void compact();
    bool due(const Entry& entry, bool end_of_frame_step) const;

    const FrameClock& clock_;
    // Entries live in slabs and stay where they are while a routine runs (it may start others).
    // The running ones are listed in the order they were started; finished ones go back on the
    // free list after the next resume loop, or sooner when a start finds the free list empty.
    // Each new slab is as large as all before it, so the pool doubles whenever more routines run
    // at once than it holds: a few growths early on, then room for the swings of a steady scene
    // without touching the heap.
    std::vector<Entry*> entries_;  // capacity kept at the pool's size: adding never reallocates
    std::vector<std::unique_ptr<Entry[]>> slabs_;
    std::vector<Entry*> slots_;  // every entry of the pool by its slot number, for find()
    Entry* free_ = nullptr;
    size_t pool_size_ = 0;
    bool past_end_of_frame_ = false;
    bool needs_compact_ = false;
    int resuming_ = 0;  // nesting depth of resume loops; compaction waits until 0
};

struct RoutineEntry {
    // First what the resume loop reads of every entry, so that fits in one cache line.
    Routine::Handle coroutine;  // set from start until the routine finishes or is stopped
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool stopped = false;
    long long ready_frame = 0;  // earliest frame to resume in
    double wait_start = 0;
    double wait_seconds = 0;
    Component* owner = nullptr;
    // While the coroutine is set: the owner's other routines, in the order they were started
    // (a ring: the first one's previous is the last).
    RoutineEntry* owner_prev = nullptr;
    RoutineEntry* owner_next = nullptr;
    RoutineHandle id;
    // The entry's place in the pool and how many routines it has held: a handle is both, so a
    // handle kept after its routine ended does not name the routine that reuses the entry
    // (until an entry's count wraps, after 2^32 routines in that one place).
    unsigned slot = 0;
    unsigned uses = 0;
    RoutineEntry* next_free = nullptr;  // while on the free list
};

}  // namespace nw
