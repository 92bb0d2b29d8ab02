#pragma once
// Transform watches: a listener asks to hear of every change of a scene object's transform
// (its local values or its parent), so it need not look at every transform it cares about on
// every step. The physics world watches the transforms of static colliders' objects and of
// their ancestors. A transform holds one watch; watching it again replaces the listener.
// The watches of a thread live in one table, so a transform keeps only a small index into it.

namespace nw {

class SceneObject;

class TransformWatcher {
public:
    // Called from inside the change, after the transform took its new value.
    virtual void transform_changed(SceneObject& object) = 0;

protected:
    ~TransformWatcher() = default;
};

namespace transform_watch {

// `watcher` hears of every change of object's transform from now on, until the transform is
// destroyed or another watcher takes it over.
void watch(SceneObject& object, TransformWatcher& watcher);
bool is_watched_by(const SceneObject& object, const TransformWatcher& watcher);
// Ends every watch held by `watcher`; it calls this before it is destroyed.
void forget(const TransformWatcher& watcher);

}  // namespace transform_watch

}  // namespace nw
