/*
 * Keeps the calling thread's watches in a table and calls the listener when a transform reports a
 * change. Slots are emptied and reused through the free list but not removed, which would shift
 * the indexes other transforms hold. As the table is per thread, a watched transform has to be
 * changed and destroyed on the thread that watched it.
 */
#include "platform/core/transform_watch.h"

#include <cstdint>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace nw {

namespace {

struct Watch {
    TransformWatcher* watcher = nullptr;  // null once its watcher is gone
    SceneObject* object = nullptr;
};

// Slot i + 1 is what a transform holds; 0 means no watch.
struct WatchTable {
    std::vector<Watch> slots;
    std::vector<std::uint32_t> free;
};

WatchTable& table() {
    thread_local WatchTable t;
    return t;
}

}  // namespace

void Transform::notify_watch() {
    // The entry is not touched once the listener runs, so a listener may add watches and make the
    // slots grow.
    const Watch& w = table().slots[watch_ - 1];
    if (w.watcher) w.watcher->transform_changed(*w.object);
}

void Transform::release_watch() {
    WatchTable& t = table();
    t.slots[watch_ - 1] = {};
    t.free.push_back(watch_);
    watch_ = 0;
}

namespace transform_watch {

void watch(SceneObject& object, TransformWatcher& watcher) {
    Transform& transform = object.transform();
    WatchTable& t = table();
    if (transform.watch_ == 0) {
        if (t.free.empty()) {
            t.slots.emplace_back();
            transform.watch_ = static_cast<std::uint32_t>(t.slots.size());
        } else {
            transform.watch_ = t.free.back();
            t.free.pop_back();
        }
    }
    t.slots[transform.watch_ - 1] = {&watcher, &object};
}

bool is_watched_by(const SceneObject& object, const TransformWatcher& watcher) {
    const std::uint32_t slot = object.transform().watch_;
    return slot != 0 && table().slots[slot - 1].watcher == &watcher;
}

void forget(const TransformWatcher& watcher) {
    // The slot stays out of the free list because its transform still holds the number.
    for (Watch& w : table().slots)
        if (w.watcher == &watcher) w.watcher = nullptr;
}

}  // namespace transform_watch

}  // namespace nw
