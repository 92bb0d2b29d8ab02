// Display scripts: the level list's scroll position by unlocked count, the progress bar fed by
// the trigger counter, the typewriter text and the inverse-kinematics targets.

#include <gtest/gtest.h>

#include <string>

#include "environment/ik_control.h"
#include "environment/progress_tracker.h"
#include "environment/set_scroll.h"
#include "environment/ui_text_type_writer.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

// Shared by the tests below, and the base of BarRig. The sink precedes the engine and the engine
// precedes the scene because each is built in that order.
struct Rig {
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Display");
    void frame() { engine.run_frame(1.0 / 60); }
};

// [SECTION] SetScroll

TEST(SetScrollList, ScrollsToThePartWithTheLastUnlockedLevel) {
    struct Case {
        int unlocked;
        float x;
    };
    // Each boundary from both sides; 11 is past the last part.
    const Case cases[] = {{0, 1650}, {4, 1650}, {5, 750}, {8, 750}, {9, -420}, {10, -420}, {11, -1250}, {18, -1250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        Rig rig;
        // The count is stored before the component is added, because the list is placed at that
        // moment; no frame is run in this test.
        rig.engine.store().set_int("LevelUnlocked", c.unlocked);
        nw::SceneObject* list = rig.scene.create_object("levels");
        // A starting point away from zero shows that y is reset to 0 as well and not left at 7.
        nw::RectTransform::of(*list).anchored_position = {3, 7};
        list->add_component<nw::game::SetScroll>();
        EXPECT_EQ(list->get_component<nw::RectTransform>()->anchored_position, (nw::Vec2{c.x, 0}));
        EXPECT_EQ(list->transform().local_position(), (nw::Vec3{c.x, 0, 0}));
    }
}

TEST(SetScrollList, ReadsTheCountAgainEachTimeItIsEnabled) {
    Rig rig;
    nw::SceneObject* list = rig.scene.create_object("levels");
    list->add_component<nw::game::SetScroll>();
    list->set_active(false);
    // Changed while the list is inactive, so only the activation that follows can pick it up: 6
    // lies in the 5 to 8 part, which gives 750.
    rig.engine.store().set_int("LevelUnlocked", 6);
    list->set_active(true);
    EXPECT_EQ(nw::RectTransform::of(*list).anchored_position.x, 750);
}

// [SECTION] ProgressTracker

struct BarRig : Rig {
    // These initialisers use the scene of the base Rig, which is fully built before any member of
    // this struct.
    nw::Image* fill = scene.create_object("fill")->add_component<nw::Image>();
    nw::Text* label = scene.create_object("label")->add_component<nw::Text>();
    nw::game::ProgressTracker* bar = scene.create_object("bar")->add_component<nw::game::ProgressTracker>();
    int completes = 0;

    explicit BarRig(float total) {
        bar->total = total;
        bar->filler = fill;
        bar->percentageTxt = label;
        bar->OnProgressCompleteEvent.add_listener([this] { ++completes; });
    }
    // The bar takes its value from the store during a frame, so each new count is followed by one
    // frame before anything is checked.
    void counter(int n) {
        engine.store().set_int("TriggerCounter", n);
        frame();
    }
};

// With a total of 3, a count of 1 fills 1/3 and a count of 3 fills it all. Repeating 3 runs
// another frame at the full value, and the completion event must not fire a second time.
TEST(ProgressBar, FillsByOneShareAVolumeAndCompletesOnceAfterTheLast) {
    BarRig rig(3);
    rig.counter(0);
    EXPECT_FLOAT_EQ(rig.fill->fill_amount, 0);
    EXPECT_EQ(rig.label->text, "0");
    rig.counter(1);
    EXPECT_FLOAT_EQ(rig.fill->fill_amount, 1.0f / 3);
    EXPECT_EQ(rig.label->text, "33.333336") << "the float as it comes, unrounded, without a percent sign";
    EXPECT_EQ(rig.completes, 0);
    rig.counter(3);
    EXPECT_EQ(rig.label->text, "100");
    EXPECT_EQ(rig.completes, 1);
    rig.counter(3);
    EXPECT_EQ(rig.completes, 1);
}

TEST(ProgressBar, PastItsTotalKeepsAFillAboveOneAndDoesNotFireAgain) {
    BarRig rig(2);
    rig.counter(2);
    ASSERT_EQ(rig.completes, 1);
    rig.counter(3);
    // 3 / 2 = 1.5 is stored as it is and the label follows it with 150; the limit of 1 applies
    // only to the fill that is drawn.
    EXPECT_FLOAT_EQ(rig.fill->fill_amount, 1.5f);
    EXPECT_FLOAT_EQ(rig.fill->shown_fill(), 1) << "drawn full";
    EXPECT_EQ(rig.label->text, "150");
    EXPECT_EQ(rig.completes, 1);
}

TEST(ProgressBar, ATotalOfZeroIsReportedOnceAndTheBarStaysEmpty) {
    BarRig rig(0);
    // Two frames with a count of 2 would divide by zero twice. The bar keeps its fill at 0 and
    // logs a single error for both.
    rig.counter(2);
    rig.counter(2);
    EXPECT_FLOAT_EQ(rig.fill->fill_amount, 0);
    EXPECT_EQ(rig.label->text, "0");
    EXPECT_EQ(rig.completes, 0);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "total must be above 0"), 1);
}

// [SECTION] UITextTypeWriter

TEST(TypeWriter, WaitsTwoSecondsThenTypesOneCharacterAnEighthOfASecond) {
    Rig rig;
    nw::SceneObject* o = rig.scene.create_object("story");
    // The text is set before the typewriter is added, because adding it takes the text over and
    // empties the label.
    o->add_component<nw::Text>()->text = "Fünf";  // one letter of two bytes
    o->add_component<nw::game::UITextTypeWriter>();
    nw::Text* text = o->get_component<nw::Text>();
    EXPECT_EQ(text->text, "") << "emptied when created";
    // Characters are due at 2, 2.125, 2.25 and 2.375 seconds. The checks fall between those
    // moments, at 1.95, 2.05, 2.175 and 2.425, so the rounding of frame times cannot tip them.
    rig.engine.run_seconds(1.95);
    EXPECT_EQ(text->text, "");
    rig.engine.run_seconds(0.1);  // 2.05 s
    EXPECT_EQ(text->text, "F");
    // The second letter takes two bytes in UTF-8, and typing byte by byte would show half of it at
    // this point.
    rig.engine.run_seconds(0.125);
    EXPECT_EQ(text->text, "Fü") << "a whole character";
    rig.engine.run_seconds(0.25);
    EXPECT_EQ(text->text, "Fünf");
    // Another second past the end checks that the finished text is left alone.
    rig.engine.run_seconds(1);
    EXPECT_EQ(text->text, "Fünf");
}

// [SECTION] IKControl

TEST(IKControlTargets, LooksAndReachesWhileActiveAndLetsGoOtherwise) {
    Rig rig;
    nw::SceneObject* figure = rig.scene.create_object("figure");
    auto* animator = figure->add_component<nw::Animator>();
    auto* ik = figure->add_component<nw::game::IKControl>();
    nw::SceneObject* lamp = rig.scene.create_object("lamp");
    lamp->transform().set_position({1, 2, 3});
    nw::SceneObject* rail = rig.scene.create_object("rail");
    rail->transform().set_position({-1, 1, 0});
    // Only the look target and the right hand get an object, so the left hand's weight has to stay
    // 0.
    ik->lookObj = lamp;
    ik->rightHandObj = rail;
    ik->ikActive = true;
    rig.frame();
    rig.frame();
    EXPECT_FLOAT_EQ(animator->look_at_weight(), 1);
    EXPECT_EQ(animator->look_at_position(), (nw::Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(animator->ik_position_weight(nw::IkGoal::RightHand), 1);
    EXPECT_FLOAT_EQ(animator->ik_rotation_weight(nw::IkGoal::RightHand), 1);
    EXPECT_EQ(animator->ik_position(nw::IkGoal::RightHand), (nw::Vec3{-1, 1, 0}));
    EXPECT_FLOAT_EQ(animator->ik_position_weight(nw::IkGoal::LeftHand), 0);

    // The targets stay assigned and only the switch goes off, so the weights must be set back to 0
    // explicitly; otherwise the figure would keep looking and reaching.
    ik->ikActive = false;
    rig.frame();
    EXPECT_FLOAT_EQ(animator->look_at_weight(), 0);
    EXPECT_FLOAT_EQ(animator->ik_position_weight(nw::IkGoal::RightHand), 0);
    EXPECT_FLOAT_EQ(animator->ik_rotation_weight(nw::IkGoal::RightHand), 0);
}

}  // namespace
