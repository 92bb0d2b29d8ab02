/*
 * Holds the one list of single-instance slots, which each SingleInstance joins on construction and
 * leaves on destruction, keyed by its own address.
 */
#include "platform/core/notification.h"

#include <algorithm>

namespace nw {

namespace {
std::vector<SingleInstanceSlot>& slots() {
    // Built on first use, so a static SingleInstance in another file can register during start-up.
    static std::vector<SingleInstanceSlot> list;
    return list;
}
}  // namespace

const std::vector<SingleInstanceSlot>& single_instance_slots() { return slots(); }

void add_single_instance_slot(SingleInstanceSlot slot) { slots().push_back(std::move(slot)); }

void remove_single_instance_slot(const void* slot) {
    std::erase_if(slots(), [slot](const SingleInstanceSlot& s) { return s.slot == slot; });
}

}  // namespace nw
