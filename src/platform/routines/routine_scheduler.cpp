#include "platform/routines/routine_scheduler.h"

#include <algorithm>
#include <utility>

#include "platform/core/assert.h"
#include "platform/core/callback_guard.h"
#include "platform/core/component.h"
#include "platform/time/frame_clock.h"
#include "platform/time/time_tolerance.h"

namespace nw {

namespace {
// The first slab's entries; later slabs double the pool.
constexpr size_t first_slab = 16;

// The owner's routine after `e` in its ring that starts at `first`, or nullptr after the last.
RoutineEntry* next_owned(const RoutineEntry* e, const RoutineEntry* first) {
    return e->owner_next == first ? nullptr : e->owner_next;
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // Owners that outlive the scheduler keep no pointer into it.
    for (Entry* e : entries_)
        if (e->coroutine) {
            e->owner->routines_ = nullptr;
            e->coroutine.destroy();
        }
}

void RoutineScheduler::add_slab() {
    const size_t n = std::max(first_slab, pool_size_);
    auto slab = std::make_unique<Entry[]>(n);
    // Chained so that the slab's first entry is handed out first.
    for (size_t i = n; i-- > 0;) {
        slab[i].slot = static_cast<unsigned>(pool_size_ + i);
        slab[i].next_free = std::exchange(free_, &slab[i]);
    }
    for (size_t i = 0; i < n; ++i) slots_.push_back(&slab[i]);
    slabs_.push_back(std::move(slab));
    pool_size_ += n;
    entries_.reserve(pool_size_);
}

RoutineScheduler::Entry& RoutineScheduler::take_entry() {
    // Ended routines' entries go back on the free list here or after a resume loop, both of
    // which walk the whole list anyway: stopping one routine costs nothing more.
    if (!free_) compact();
    if (!free_) add_slab();
    Entry& e = *std::exchange(free_, free_->next_free);
    const unsigned slot = e.slot;
    const unsigned uses = e.uses + 1 == 0 ? 1 : e.uses + 1;  // a handle is never 0
    e = Entry{};
    e.slot = slot;
    e.uses = uses;
    e.id = {static_cast<unsigned long long>(uses) << 32 | slot};
    return e;
}

RoutineScheduler::Entry* RoutineScheduler::find(RoutineHandle handle) const {
    const unsigned long long slot = handle.id & 0xffffffffu;
    if (slot >= slots_.size()) return nullptr;
    Entry* e = slots_[slot];
    return e->id == handle && e->coroutine ? e : nullptr;
}

void RoutineScheduler::link_to_owner(Entry& e) {
    Entry*& first = e.owner->routines_;
    if (!first) {
        first = e.owner_prev = e.owner_next = &e;
        return;
    }
    Entry* last = first->owner_prev;
    e.owner_prev = last;
    e.owner_next = first;
    last->owner_next = &e;
    first->owner_prev = &e;
}

void RoutineScheduler::unlink_from_owner(Entry& e) {
    Entry*& first = e.owner->routines_;
    if (e.owner_next == &e) {
        first = nullptr;
    } else {
        e.owner_prev->owner_next = e.owner_next;
        e.owner_next->owner_prev = e.owner_prev;
        if (first == &e) first = e.owner_next;
    }
    e.owner_prev = e.owner_next = nullptr;
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle coroutine = routine.release();
    if (!coroutine) return {};
    Entry& e = take_entry();
    e.coroutine = coroutine;
    e.owner = &owner;
    link_to_owner(e);
    entries_.push_back(&e);
    RoutineHandle id = e.id;
    ++resuming_;
    step(e);
    --resuming_;
    return id;
}

void RoutineScheduler::step(Entry& e) {
    NW_ASSERT(!e.running && !e.coroutine.done(), "a routine resumed while it runs, or after it finished");
    auto& promise = e.coroutine.promise();
    promise.wait = {};
    e.running = true;
    e.coroutine.resume();
    e.running = false;
    if (promise.error) {
        std::exception_ptr error = std::exchange(promise.error, nullptr);
        guarded(e.owner, "a timed routine", [&] { std::rethrow_exception(error); });
        finish(e);
        return;
    }
    if (e.stopped || e.coroutine.done()) {
        finish(e);
        return;
    }
    e.wait = promise.wait.kind == WaitKind::None ? WaitKind::NextFrame : promise.wait.kind;
    e.wait_seconds = promise.wait.seconds;
    e.wait_start = e.wait == WaitKind::RealSeconds ? clock_.unscaled_time() : clock_.time();
    long long frame = clock_.frame_count();
    e.ready_frame = (e.wait == WaitKind::EndOfFrame && !past_end_of_frame_) ? frame : frame + 1;
}

void RoutineScheduler::finish(Entry& e) {
    e.stopped = true;
    if (e.coroutine) {
        unlink_from_owner(e);
        auto coroutine = std::exchange(e.coroutine, {});
        coroutine.destroy();
    }
    needs_compact_ = true;
}

void RoutineScheduler::compact() {
    if (!needs_compact_ || resuming_ > 0) return;
    // In order: routines resume in the order they were started.
    size_t out = 0;
    for (Entry* e : entries_) {
        if (!e->coroutine)
            e->next_free = std::exchange(free_, e);
        else
            entries_[out++] = e;
    }
    entries_.resize(out);
    needs_compact_ = false;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (Entry* e = find(handle)) {
        e->stopped = true;
        if (!e->running) finish(*e);
    }
}

void RoutineScheduler::stop_all(const Component& owner) {
    // Marked first: a routine that a stopped one's cleanup starts for this owner is a new one
    // and goes on.
    Entry* const first = owner.routines_;
    for (Entry* e = first; e; e = next_owned(e, first)) e->stopped = true;
    // Ended in the order they were started. One still running ends when its step returns and
    // stays in the ring until then; ending one may end others, so each search starts afresh.
    for (;;) {
        Entry* const head = owner.routines_;
        Entry* e = head;
        while (e && (e->running || !e->stopped)) e = next_owned(e, head);
        if (!e) break;
        finish(*e);
    }
}

bool RoutineScheduler::is_running(RoutineHandle handle) const {
    const Entry* e = find(handle);
    return e && !e->stopped;
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return e->coroutine && !e->stopped; }));
}

size_t RoutineScheduler::count_owned_by(const Component& owner) const {
    size_t n = 0;
    Entry* const first = owner.routines_;
    for (const Entry* e = first; e; e = next_owned(e, first)) n += e->stopped ? 0 : 1;
    return n;
}

bool RoutineScheduler::due(const Entry& e, bool end_of_frame_step) const {
    if (!e.coroutine || e.stopped || e.running || clock_.frame_count() < e.ready_frame) return false;
    switch (e.wait) {
        case WaitKind::EndOfFrame: return end_of_frame_step;
        case WaitKind::NextFrame: return !end_of_frame_step;
        case WaitKind::Seconds:
            return !end_of_frame_step && clock_.time() - e.wait_start + time_tolerance::wait >= e.wait_seconds;
        case WaitKind::RealSeconds:
            return !end_of_frame_step && clock_.unscaled_time() - e.wait_start + time_tolerance::wait >= e.wait_seconds;
        case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::resume(bool end_of_frame_step) {
    ++resuming_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (due(e, end_of_frame_step)) step(e);
    }
    --resuming_;
    compact();
}

}  // namespace nw
