#pragma once
// Generational handles: the identity behind every weak reference. A slot holds a pointer
// and a generation; releasing a slot bumps its generation, so every handle to it reads
// absent from then on, and a reused slot never revives an old handle.

#include <cstdint>
#include <vector>

namespace nw {

class Object;

struct Handle {
    uint32_t slot = 0;  // 0 is the null handle
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return slot != 0; }
};

class HandleTable {
public:
    static Handle acquire(Object* object);
    static void release(Handle handle);
    static Object* get(Handle handle) {
        auto& e = entries();
        if (handle.slot == 0 || handle.slot >= e.size()) return nullptr;
        const Entry& entry = e[handle.slot];
        return entry.generation == handle.generation ? entry.object : nullptr;
    }

private:
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Entry>& entries();
    static std::vector<uint32_t>& free_slots();
};

}  // namespace nw
