// Task entries of the hint list: each reports its place among its siblings to the hint screen
// above it, shown or hidden, open or closed; without a hint screen above it one error line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment/color_change.h"
#include "game_flow/hint_canvas.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {

using nw::game::ColorChange;
using nw::game::HintCanvas;

// A hint screen with three task entries under one list, each entry with a tick as its first
// child and a ColorChange; the screen starts closed and every entry hidden, as the hint screen's
// do.
struct TaskListRig {
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Ward");
    nw::SceneObject* screen = scene.create_object("hints");
    nw::Text* status = scene.create_object("status", screen)->add_component<nw::Text>();
    nw::SceneObject* list = scene.create_object("list", screen);
    HintCanvas* hints = nullptr;
    std::vector<nw::SceneObject*> entries;
    std::vector<ColorChange*> tasks;

    TaskListRig() {
        screen->set_active(false);
        hints = screen->add_component<HintCanvas>();
        hints->TaskStatusText = nw::Ref<nw::Text>(status);
        hints->totalTask = 3;
        for (int i = 0; i < 3; ++i) {
            nw::SceneObject* entry = scene.create_object("task " + std::to_string(i), list);
            scene.create_object("tick", entry)->add_component<nw::Toggle>()->set_enabled(false);
            tasks.push_back(entry->add_component<ColorChange>());
            entry->set_active(false);
            entries.push_back(entry);
            hints->hintTextString.emplace_back(entry);
        }
    }
    bool ticked(int i) const {
        return entries[static_cast<size_t>(i)]->children().front()->get_component<nw::Toggle>()->enabled();
    }
};

TEST(ColorChange, AnEntryReportsItsPlaceInTheList) {
    for (int place = 0; place < 3; ++place) {
        TaskListRig rig;
        for (nw::SceneObject* entry : rig.entries) entry->set_active(true);
        rig.screen->set_active(true);
        rig.engine.run_frame(1.0 / 60);
        EXPECT_EQ(rig.tasks[static_cast<size_t>(place)]->taskNum, place) << "taken before the first frame";

        rig.tasks[static_cast<size_t>(place)]->ChangeMyColor();
        EXPECT_EQ(rig.hints->currentHint, place + 1);
        EXPECT_EQ(rig.status->text, "Hint: " + std::to_string(place + 1) + "/3");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.ticked(i), i == place) << "place " << place << ", entry " << i;
    }
}

TEST(ColorChange, AnEntryStillHiddenReportsItsOwnPlaceNotTheScenesNumber) {
    TaskListRig rig;  // the screen is closed while the player plays
    rig.engine.run_frame(1.0 / 60);
    ASSERT_FALSE(rig.tasks[2]->started());

    rig.tasks[2]->ChangeMyColor();
    EXPECT_EQ(rig.tasks[2]->taskNum, 2);
    EXPECT_TRUE(rig.ticked(2));
    EXPECT_FALSE(rig.ticked(0));
    EXPECT_EQ(rig.hints->currentHint, 3);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0);
}

TEST(ColorChange, WithoutAHintScreenAboveItSaysSoOnce) {
    TaskListRig rig;
    nw::SceneObject* loose = rig.scene.create_object("loose task");
    ColorChange* task = loose->add_component<ColorChange>();
    rig.engine.run_frame(1.0 / 60);

    task->ChangeMyColor();
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "no HintCanvas"), 1);
    EXPECT_EQ(rig.hints->currentHint, 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(rig.ticked(i));
}

}  // namespace
