#pragma once
// TriggerIndex: where the scene's trigger volumes are, for the physics world's queries. The
// physics library never needs them (a trigger pushes nothing), so they are kept here instead of
// in its broadphase: that spares the library's pair search of every moving body against
// thousands of trigger boxes, and rays and box queries walk flat, balanced trees.
//
// Two trees: the settled one holds the volumes that have kept still for a while and is built
// again only when enough have settled or enough of it went stale; the moving one holds the rest
// (new volumes, those riding on bodies) and is built again before a query whenever one of them
// changed. A settled volume that moves goes over to the moving tree at once (dropped from the
// settled one, which keeps its shape until it is built again).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/bounds_tree.h"

namespace nw {

template <class T>
class TriggerIndex {
public:
    // A volume keeps its slot until it is removed.
    std::uint32_t add(T* user, const Bounds& box);
    void move(std::uint32_t slot, const Bounds& box);
    void remove(std::uint32_t slot);
    // Once a physics step, after the volumes moved: lets those that kept still settle.
    void end_step();

    // visit(T*) for each volume whose box overlaps `box`.
    template <class Visit>
    void query(const Bounds& box, Visit&& visit);
    // visit(T*, reach) -> reach, as BoundsTree::raycast.
    template <class Visit>
    void raycast(Vec3 origin, Vec3 direction, float reach, Visit&& visit);

    size_t size() const { return users_.size() - free_.size(); }
    // The deeper of the two trees (tests and benchmarks).
    int depth() const { return std::max(settled_.depth(), moving_.depth()); }

    // Steps a volume must keep still before it may settle.
    static constexpr std::uint32_t settle_steps = 8;

private:
    enum class Where : std::uint8_t { Free, Settled, Moving };
    struct Entry {
        Bounds box;
        std::uint32_t moved_at = 0;  // the step it last moved (or was added) in
        std::uint32_t position = 0;  // its place in moving_slots_ while Moving, in settled_ while Settled
        Where where = Where::Free;
    };

    void start_moving(std::uint32_t slot);
    void stop_moving(std::uint32_t slot);
    void leave_settled(std::uint32_t slot);
    void settle();
    void refresh_moving();

    std::vector<Entry> entries_;
    std::vector<T*> users_;  // by slot, apart so that a query reads only these
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> moving_slots_;
    BoundsTree settled_;
    BoundsTree moving_;
    bool moving_stale_ = false;
    size_t settled_live_ = 0;   // settled entries still where the settled tree has them
    size_t settled_stale_ = 0;  // settled tree items that moved away or were removed since it was built
    std::uint32_t step_ = 0;
    std::vector<BoundsTree::Item> scratch_;
};

template <class T>
std::uint32_t TriggerIndex<T>::add(T* user, const Bounds& box) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
        users_.push_back(nullptr);
    }
    users_[slot] = user;
    entries_[slot].box = box;
    start_moving(slot);
    return slot;
}

template <class T>
void TriggerIndex<T>::move(std::uint32_t slot, const Bounds& box) {
    Entry& e = entries_[slot];
    e.box = box;
    if (e.where == Where::Settled) {
        leave_settled(slot);
        start_moving(slot);
        return;
    }
    e.moved_at = step_;
    moving_stale_ = true;
}

template <class T>
void TriggerIndex<T>::remove(std::uint32_t slot) {
    Entry& e = entries_[slot];
    if (e.where == Where::Settled)
        leave_settled(slot);
    else if (e.where == Where::Moving)
        stop_moving(slot);
    e = Entry{};
    users_[slot] = nullptr;
    free_.push_back(slot);
}

template <class T>
void TriggerIndex<T>::start_moving(std::uint32_t slot) {
    Entry& e = entries_[slot];
    e.where = Where::Moving;
    e.moved_at = step_;
    e.position = static_cast<std::uint32_t>(moving_slots_.size());
    moving_slots_.push_back(slot);
    moving_stale_ = true;
}

template <class T>
void TriggerIndex<T>::stop_moving(std::uint32_t slot) {
    const std::uint32_t pos = entries_[slot].position;
    const std::uint32_t last = moving_slots_.back();
    moving_slots_[pos] = last;
    entries_[last].position = pos;
    moving_slots_.pop_back();
    moving_stale_ = true;
}

template <class T>
void TriggerIndex<T>::leave_settled(std::uint32_t slot) {
    settled_.drop(entries_[slot].position);
    --settled_live_;
    ++settled_stale_;
}

template <class T>
void TriggerIndex<T>::end_step() {
    ++step_;
    size_t still = 0;
    for (std::uint32_t slot : moving_slots_)
        if (step_ - entries_[slot].moved_at >= settle_steps) ++still;
    // Rebuilding the settled tree costs about as much as walking all of it a few times, so it
    // waits for a good share of new still volumes or of stale items.
    const bool enough_still = still >= 16 && (still * 8 >= settled_live_ || still * 2 >= moving_slots_.size());
    const bool too_stale = settled_stale_ >= 16 && settled_stale_ * 4 >= settled_live_;
    if (enough_still || too_stale) settle();
}

template <class T>
void TriggerIndex<T>::settle() {
    for (size_t i = moving_slots_.size(); i-- > 0;) {
        const std::uint32_t slot = moving_slots_[i];
        if (step_ - entries_[slot].moved_at < settle_steps) continue;
        stop_moving(slot);
        entries_[slot].where = Where::Settled;
    }
    scratch_.clear();
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot)
        if (entries_[slot].where == Where::Settled) scratch_.push_back({entries_[slot].box, slot});
    settled_.build(scratch_, true);
    for (size_t i = 0; i < settled_.size(); ++i) entries_[settled_.id_at(i)].position = static_cast<std::uint32_t>(i);
    settled_live_ = scratch_.size();
    settled_stale_ = 0;
}

template <class T>
void TriggerIndex<T>::refresh_moving() {
    if (!moving_stale_) return;
    moving_stale_ = false;
    scratch_.clear();
    for (std::uint32_t slot : moving_slots_) scratch_.push_back({entries_[slot].box, slot});
    moving_.build(scratch_);
}

template <class T>
template <class Visit>
void TriggerIndex<T>::query(const Bounds& box, Visit&& visit) {
    refresh_moving();
    settled_.query(box, [&](std::uint32_t slot) { visit(users_[slot]); });
    moving_.query(box, [&](std::uint32_t slot) { visit(users_[slot]); });
}

template <class T>
template <class Visit>
void TriggerIndex<T>::raycast(Vec3 origin, Vec3 direction, float reach, Visit&& visit) {
    refresh_moving();
    settled_.raycast(origin, direction, reach, [&](std::uint32_t slot, float r) { return reach = visit(users_[slot], r); });
    moving_.raycast(origin, direction, reach, [&](std::uint32_t slot, float r) { return visit(users_[slot], r); });
}

}  // namespace nw
