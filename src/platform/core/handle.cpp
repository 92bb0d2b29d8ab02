/*
 * Gives objects their slots and takes them back, and keeps the list of tables through which a
 * handle finds its own.
 */
#include "platform/core/handle.h"

#include "platform/core/assert.h"

namespace nw {

std::vector<HandleTable*>& HandleTable::tables() {
    static std::vector<HandleTable*> all;
    return all;
}

// id_ is read before push_back, so it equals the table's index in the list; entries_(1) uses up
// slot 0, the null handle.
HandleTable::HandleTable() : id_(static_cast<uint32_t>(tables().size())), entries_(1) { tables().push_back(this); }

HandleTable::~HandleTable() { tables()[id_] = nullptr; }

Handle HandleTable::acquire(Object* object) {
    uint32_t slot;
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    entries_[slot].object = object;
    return {slot, entries_[slot].generation, id_};
}

void HandleTable::release(Handle handle) {
    HandleTable* table = handle.table < tables().size() ? tables()[handle.table] : nullptr;
    if (!table || handle.slot == 0 || handle.slot >= table->entries_.size()) return;
    Entry& entry = table->entries_[handle.slot];
    NW_ASSERT(entry.generation == handle.generation, "a handle released twice, or after its slot was given again");
    // If execution continues past the assert, an outdated handle must stop here, or it would empty
    // a slot that now belongs to another object.
    if (entry.generation != handle.generation) return;
    entry.object = nullptr;
    ++entry.generation;
    table->free_slots_.push_back(handle.slot);
}

}  // namespace nw
