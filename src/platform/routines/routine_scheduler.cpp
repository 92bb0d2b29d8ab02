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
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (Entry* e : entries_)
        if (e->coroutine) e->coroutine.destroy();
}

void RoutineScheduler::add_slab() {
    const size_t n = std::max(first_slab, pool_size_);
    auto slab = std::make_unique<Entry[]>(n);
    // Chained so that the slab's first entry is handed out first.
    for (size_t i = n; i-- > 0;) slab[i].next_free = std::exchange(free_, &slab[i]);
    slabs_.push_back(std::move(slab));
    pool_size_ += n;
    entries_.reserve(pool_size_);
}

RoutineScheduler::Entry& RoutineScheduler::take_entry() {
    if (!free_) add_slab();
    Entry& e = *std::exchange(free_, free_->next_free);
    e = Entry{};
    return e;
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle coroutine = routine.release();
    if (!coroutine) return {};
    Entry& e = take_entry();
    e.coroutine = coroutine;
    e.owner = &owner;
    e.owner_handle = owner.handle();
    e.id = {next_id_++};
    entries_.push_back(&e);
    RoutineHandle id = e.id;
    ++resuming_;
    step(e);
    --resuming_;
    compact();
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
    for (Entry* e : entries_)
        if (e->id == handle && e->coroutine) {
            e->stopped = true;
            if (!e->running) finish(*e);
        }
    compact();
}

void RoutineScheduler::stop_all(const Component& owner) {
    for (Entry* e : entries_)
        if (e->owner == &owner && e->coroutine && !e->stopped) {
            e->stopped = true;
            if (!e->running) finish(*e);
        }
    compact();
}

bool RoutineScheduler::is_running(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](auto& e) { return e->id == handle && e->coroutine && !e->stopped; });
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return e->coroutine && !e->stopped; }));
}

size_t RoutineScheduler::count_owned_by(const Component& owner) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](auto& e) {
        return e->owner == &owner && e->coroutine && !e->stopped;
    }));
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
