// Story dialogs: which lines show in which box and in what order for each dialogNumber, how
// long an exchange takes in real time (frozen or not), one frame per line at a delay of 0,
// and what enabling does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/story_mode.h"
#include "platform/ui/text.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

// Builds a scene with two dialog boxes, a text inside each, a next button and a StoryMode wired to
// them, then records what a player would see. Tests start the exchange, step frames or seconds,
// and compare the recorded changes or the current state. Members are initialised in declaration
// order after the ShellRig base, so the boxes must stay above the texts that take them as parents.
struct DialogRig : ShellRig {
    nw::SceneObject* box_a = object("box A");
    nw::SceneObject* box_b = object("box B");
    nw::Text* text_a = object("text A", box_a)->add_component<nw::Text>();
    nw::Text* text_b = object("text B", box_b)->add_component<nw::Text>();
    nw::SceneObject* next = object("next");
    StoryMode* story = nullptr;
    int start_list_calls = 0;
    bool both_boxes_seen = false;
    std::vector<std::string> shown;  // each change of what the boxes show: "A:a1", "B:b1", "next"

    explicit DialogRig(int pairs, float delay = 3) {
        next->set_active(false);
        // The component is enabled when the batch ends, not when it is added. Its references and
        // the listener must be in place by then, or the first enabling would go uncounted.
        scene->begin_batch();
        story = object("story")->add_component<StoryMode>();
        story->dialogNumber = pairs;
        story->delayTime = delay;
        // The order alternates A and B, so an even index belongs to box A and index / 2 + 1 is the
        // pair: index 5 gets "b3".
        std::string* lines[] = {&story->dialog_A_Text_1, &story->dialog_B_Text_1, &story->dialog_A_Text_2,
                                &story->dialog_B_Text_2, &story->dialog_A_Text_3, &story->dialog_B_Text_3,
                                &story->dialog_A_Text_4, &story->dialog_B_Text_4, &story->dialog_A_Text_5,
                                &story->dialog_B_Text_5};
        for (int i = 0; i < 10; ++i) *lines[i] = std::string(i % 2 == 0 ? "a" : "b") + std::to_string(i / 2 + 1);
        story->dialogBoxA = nw::Ref<nw::SceneObject>(box_a);
        story->dialogBoxB = nw::Ref<nw::SceneObject>(box_b);
        story->dialogTxtA = nw::Ref<nw::Text>(text_a);
        story->dialogTxtB = nw::Ref<nw::Text>(text_b);
        story->nextBtn = nw::Ref<nw::SceneObject>(next);
        story->onStartEvnt.add_listener([this] { ++start_list_calls; });
        scene->end_batch();
    }

    // Samples the present state. With both boxes up it reports A, which would hide the overlap, so
    // that case is flagged separately first.
    void look() {
        if (box_a->active_self() && box_b->active_self()) both_boxes_seen = true;
        std::string now = box_a->active_self()   ? "A:" + text_a->text
                          : box_b->active_self() ? "B:" + text_b->text
                          : next->active_self()  ? "next"
                                                 : "";
        // A line that stays up for many frames is recorded once, and moments with nothing showing
        // are left out.
        if (!now.empty() && (shown.empty() || shown.back() != now)) shown.push_back(now);
    }
    void watch(int frame_count) {
        for (int i = 0; i < frame_count; ++i) {
            frames(1);
            look();
        }
    }
};

TEST(StoryMode, EachDialogNumberShowsItsPairsInTurnThenTheNextButton) {
    struct Case {
        int pairs;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"A:a1", "B:b1", "next"}},
        {2, {"A:a1", "B:b1", "A:a2", "B:b2", "next"}},
        {3, {"A:a1", "B:b1", "A:a2", "B:b2", "A:a3", "B:b3", "next"}},
        {5, {"A:a1", "B:b1", "A:a2", "B:b2", "A:a3", "B:b3", "A:a4", "B:b4", "A:a5", "B:b5", "next"}},
        {6, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        DialogRig rig(c.pairs, 0.5f);
        rig.story->StartStoryDialog();
        // The first line appears inside StartStoryDialog itself, so it is recorded before any
        // frame runs.
        rig.look();
        // Six seconds at 60 frames a second; the longest exchange, five pairs at half a second a
        // line, needs 10 * 0.5 = 5.
        rig.watch(6 * 60);
        EXPECT_EQ(rig.shown, c.shown) << "dialogNumber " << c.pairs;
        EXPECT_FALSE(rig.both_boxes_seen) << "dialogNumber " << c.pairs << ": one box at a time";
    }
}

TEST(StoryMode, AThreePairExchangeEndsAfterEighteenSecondsOfRealTimeFrozenOrNot) {
    for (float time_scale : {1.0f, 0.0f}) {
        // Three pairs are six lines at the default delay of 3 seconds, hence 18; b3 is up from 15
        // to 18.
        DialogRig rig(3);
        rig.engine.clock().set_time_scale(time_scale);
        rig.story->StartStoryDialog();
        rig.seconds(17.9);
        EXPECT_FALSE(rig.next->active_self()) << "time scale " << time_scale;
        EXPECT_TRUE(rig.box_b->active_self()) << "the last line is still up";
        EXPECT_EQ(rig.text_b->text, "b3");
        rig.seconds(0.2);
        EXPECT_TRUE(rig.next->active_self()) << "time scale " << time_scale;
        EXPECT_FALSE(rig.box_a->active_self());
        EXPECT_FALSE(rig.box_b->active_self());
        EXPECT_EQ(rig.text_a->text, "a3") << "a hidden box keeps its last line";
    }
}

TEST(StoryMode, ADelayOfZeroShowsEachLineForOneFrame) {
    DialogRig rig(2, 0);
    rig.story->StartStoryDialog();
    rig.look();
    // Starts at b1 because a1 was already recorded by the look before the first frame.
    const std::vector<std::string> per_frame = {"B:b1", "A:a2", "B:b2", "next"};
    for (const std::string& expected : per_frame) {
        rig.watch(1);
        EXPECT_EQ(rig.shown.back(), expected);
    }
}

TEST(StoryMode, EnablingHidesBothBoxesAndInvokesTheStartListEachTime) {
    DialogRig rig(1);
    EXPECT_FALSE(rig.box_a->active_self());
    EXPECT_FALSE(rig.box_b->active_self());
    EXPECT_EQ(rig.start_list_calls, 1);

    rig.story->StartStoryDialog();
    EXPECT_TRUE(rig.box_a->active_self());
    // Deactivating ends the running exchange, and activating again runs the enabling step a second
    // time: boxes hidden, start list invoked.
    rig.story->object().set_active(false);
    rig.story->object().set_active(true);
    EXPECT_FALSE(rig.box_a->active_self());
    EXPECT_EQ(rig.start_list_calls, 2);
    // Longer than the 2 * 3 = 6 seconds the exchange would have taken, so a surviving one would
    // have reached the button.
    rig.seconds(7);
    EXPECT_FALSE(rig.next->active_self()) << "deactivating the object stopped the exchange";
}

TEST(StoryMode, TheShownLineNamesItsSpeakerByTheBoxsObject) {
    // At one second a line, A speaks until 1 s and B until 2 s; the looks at 1.1 s and 2.2 s fall
    // just after each change.
    DialogRig rig(1, 1);
    EXPECT_TRUE(rig.story->shown_lines().empty()) << "before the exchange";
    rig.story->StartStoryDialog();
    auto lines = rig.story->shown_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].speaker, "box A");
    EXPECT_EQ(lines[0].text, "a1");
    rig.seconds(1.1);
    lines = rig.story->shown_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].speaker + ":" + lines[0].text, "box B:b1");
    rig.seconds(1.1);
    EXPECT_TRUE(rig.story->shown_lines().empty()) << "after the exchange, with the next button up";
}

TEST(StoryMode, AnUnsetBoxStopsTheExchangeWithAnErrorAndKeepsWhatWasShown) {
    DialogRig rig(2, 0.5f);
    // Only box B is cleared, yet A's first line is not written either: the unset reference is met
    // before any text is set.
    rig.story->dialogBoxB = {};
    rig.story->StartStoryDialog();
    // The full exchange would last 4 * 0.5 = 2 seconds, so the missing next button is not a matter
    // of waiting longer.
    rig.seconds(5);
    EXPECT_GE(rig.capture.count(nw::LogLevel::Error, "dialogBoxB"), 1);
    EXPECT_FALSE(rig.next->active_self());
    EXPECT_EQ(rig.text_a->text, "") << "stopped before the first line";
}

}  // namespace
}  // namespace nw::game::test
