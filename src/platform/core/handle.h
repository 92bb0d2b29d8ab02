#pragma once
// Generational handles: the identity behind every weak reference. A slot holds a pointer
// and a generation; releasing a slot bumps its generation, so every handle to it reads
// absent from then on, and a reused slot never revives an old handle.
//
// Every engine has a table of its own (see EngineState), and a handle names its table: a
// handle from one engine never finds an object of another, and a handle whose table is gone
// (its engine was destroyed) reads absent.

#include <cstdint>
#include <vector>

namespace nw {

class Object;

struct Handle {
    uint32_t slot = 0;  // 0 is the null handle
    uint32_t generation = 0;
    uint32_t table = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return slot != 0; }
};

class HandleTable {
public:
    HandleTable();
    ~HandleTable();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    Handle acquire(Object* object);

    // Through the handle's own table, whichever engine is current.
    static void release(Handle handle);
    static Object* get(Handle handle) {
        const HandleTable* table = find(handle.table);
        if (!table || handle.slot == 0 || handle.slot >= table->entries_.size()) return nullptr;
        const Entry& entry = table->entries_[handle.slot];
        return entry.generation == handle.generation ? entry.object : nullptr;
    }

private:
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Tables by number; a destroyed table's number is never given again.
    static std::vector<HandleTable*>& tables();
    static const HandleTable* find(uint32_t id) {
        const auto& all = tables();
        return id < all.size() ? all[id] : nullptr;
    }

    uint32_t id_;
    std::vector<Entry> entries_;  // slot 0 stays empty
    std::vector<uint32_t> free_slots_;
};

}  // namespace nw
