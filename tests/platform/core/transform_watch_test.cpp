// Transform watches: the watcher hears every real change of a watched transform (its local
// values or its parent) with the object, nothing for a set to the value held, and nothing once
// it has forgotten its watches or another watcher took the transform over.

#include "platform/core/transform_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::test {
namespace {

struct Recorder final : TransformWatcher {
    std::vector<std::string> heard;
    void transform_changed(SceneObject& object) override { heard.push_back(object.name()); }
};

class TransformWatches : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.reset_scene("Watches");
    Recorder first;
    Recorder second;

    ~TransformWatches() override {
        transform_watch::forget(first);
        transform_watch::forget(second);
    }
};

TEST_F(TransformWatches, EveryRealChangeOfAWatchedTransformIsHeardWithItsObject) {
    SceneObject* crate = scene.create_object("crate");
    SceneObject* shelf = scene.create_object("shelf");
    SceneObject* loose = scene.create_object("loose");
    transform_watch::watch(*crate, first);
    EXPECT_TRUE(transform_watch::is_watched_by(*crate, first));
    EXPECT_FALSE(transform_watch::is_watched_by(*crate, second));
    EXPECT_FALSE(transform_watch::is_watched_by(*loose, first));

    crate->transform().set_position({1, 0, 0});
    crate->transform().set_position({1, 0, 0});  // the value it holds: no change
    crate->transform().set_local_euler_angles({0, 90, 0});
    crate->transform().set_local_scale({2, 2, 2});
    crate->set_parent(shelf, false);
    loose->transform().set_position({3, 0, 0});  // not watched
    shelf->transform().set_position({0, 1, 0});  // the parent moved, not the watched transform
    EXPECT_EQ(first.heard, (std::vector<std::string>{"crate", "crate", "crate", "crate"}));
}

TEST_F(TransformWatches, AWatchEndsWhenTakenOverOrForgotten) {
    SceneObject* crate = scene.create_object("crate");
    SceneObject* barrel = scene.create_object("barrel");
    transform_watch::watch(*crate, first);
    transform_watch::watch(*barrel, first);
    transform_watch::watch(*crate, second);
    EXPECT_FALSE(transform_watch::is_watched_by(*crate, first));
    crate->transform().set_position({1, 0, 0});
    barrel->transform().set_position({1, 0, 0});
    EXPECT_EQ(first.heard, std::vector<std::string>{"barrel"});
    EXPECT_EQ(second.heard, std::vector<std::string>{"crate"});

    transform_watch::forget(first);
    barrel->transform().set_position({2, 0, 0});
    crate->transform().set_position({2, 0, 0});
    EXPECT_EQ(first.heard, std::vector<std::string>{"barrel"});
    EXPECT_EQ(second.heard, (std::vector<std::string>{"crate", "crate"}));
}

}  // namespace
}  // namespace nw::test
