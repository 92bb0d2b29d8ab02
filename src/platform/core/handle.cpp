#include "platform/core/handle.h"

namespace nw {

std::vector<HandleTable::Entry>& HandleTable::entries() {
    static std::vector<Entry> table(1);  // slot 0 stays empty
    return table;
}

std::vector<uint32_t>& HandleTable::free_slots() {
    static std::vector<uint32_t> slots;
    return slots;
}

Handle HandleTable::acquire(Object* object) {
    auto& e = entries();
    auto& free = free_slots();
    uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(e.size());
        e.emplace_back();
    }
    e[slot].object = object;
    return {slot, e[slot].generation};
}

void HandleTable::release(Handle handle) {
    auto& e = entries();
    if (handle.slot == 0 || handle.slot >= e.size() || e[handle.slot].generation != handle.generation) return;
    e[handle.slot].object = nullptr;
    ++e[handle.slot].generation;
    free_slots().push_back(handle.slot);
}

}  // namespace nw
