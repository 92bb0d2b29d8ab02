// The level-complete screen: the two cash draws (each 100 to 999) and their payment, the
// doubled payment per double-cash reward (three times the first sum in all after one), no
// reward once the screen was disabled, time running again, and its buttons' scenes.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game_flow/level_complete_canvas.h"
#include "game_flow/stored_progress.h"
#include "monetisation/ads_manager.h"
#include "platform/core/random.h"
#include "platform/ui/text.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

// Checks the cash sums, payments and button scenes of a LevelCompleteCanvas that has already run
// its first frame. The rig seeds the random source, stores a balance and freezes the engine before
// it adds the canvas, then wires the texts and runs one frame, so the first draw is made and paid
// before a test body begins. Later payments come from raising the static
// AdsManager::RewardDoubleCash event by hand. Results are read back from the canvas fields, the
// three texts and the stored currency. Seed and balance have to be set before the canvas exists,
// or the draw and the total would not be the ones under test.
struct CompleteRig : ShellRig {
    nw::Text* level_text = object("level cash")->add_component<nw::Text>();
    nw::Text* earned_text = object("earned cash")->add_component<nw::Text>();
    nw::Text* total_text = object("total cash")->add_component<nw::Text>();
    nw::SceneObject* screen = object("level complete");
    LevelCompleteCanvas* canvas = nullptr;

    explicit CompleteRig(int balance, unsigned long long seed = 0) : ShellRig("GamePlayHospital") {
        nw::random().seed(seed);  // after the engine's own seeding
        store().set_int(progress_key::currency, balance);
        engine.freeze();  // as the flow controller leaves it when it shows the screen
        canvas = screen->add_component<LevelCompleteCanvas>();
        canvas->levelCashTxt = nw::Ref<nw::Text>(level_text);
        canvas->EarnedCashTxt = nw::Ref<nw::Text>(earned_text);
        canvas->totalCash = nw::Ref<nw::Text>(total_text);
        frames(1);
    }
    int balance() { return store().get_int(progress_key::currency); }
};

TEST(LevelCompleteCanvas, DrawsBothSumsFromAHundredToNineHundredNinetyNineAndPaysTheirTotal) {
    // Each starts outside the range on the far side, so the first draw replaces both: 1000 is
    // above any valid draw and 0 is below.
    int lowest = 1000;
    int highest = 0;
    // Two draws for each of 200 fixed seeds give 400 samples, enough for the spread checks after
    // the loop without results that change from run to run.
    for (unsigned long long seed = 1; seed <= 200; ++seed) {
        CompleteRig rig(40, seed);
        const LevelCompleteCanvas& c = *rig.canvas;
        for (int drawn : {c.levelCash, c.EarnedCash}) {
            EXPECT_GE(drawn, 100);
            EXPECT_LE(drawn, 999);
            lowest = std::min(lowest, drawn);
            highest = std::max(highest, drawn);
        }
        EXPECT_EQ(c.totalCashSum, c.levelCash + c.EarnedCash);
        EXPECT_EQ(rig.level_text->text, std::to_string(c.levelCash));
        EXPECT_EQ(rig.earned_text->text, std::to_string(c.EarnedCash));
        EXPECT_EQ(rig.total_text->text, std::to_string(c.totalCashSum));
        EXPECT_EQ(rig.balance(), 40 + c.totalCashSum) << "paid on top of the balance";
        EXPECT_EQ(rig.engine.clock().time_scale(), 1.0f) << "time runs again";
        EXPECT_EQ(rig.engine.audio_volume(), 0.0f) << "sound stays muted";
    }
    EXPECT_LT(lowest, 200) << "draws reach down near the bottom of the range";
    EXPECT_GT(highest, 900) << "and up near the top";
}

TEST(LevelCompleteCanvas, EachDoubleCashRewardDoublesTheSumAndPaysItOnTop) {
    CompleteRig rig(0);
    // The draw itself is not fixed by the test, so the expectations are multiples of it. With a
    // first sum of 500, one reward makes the sum 1000 and the balance 500 + 1000 = 1500.
    const int first = rig.canvas->totalCashSum;
    AdsManager::RewardDoubleCash.raise();
    EXPECT_EQ(rig.canvas->totalCashSum, 2 * first);
    EXPECT_EQ(rig.total_text->text, std::to_string(2 * first));
    EXPECT_EQ(rig.balance(), 3 * first) << "the first payment and the doubled sum";

    // The second reward doubles the doubled sum: from 500 the sum goes 1000 to 2000 and the
    // balance 1500 to 3500, which is 1 + 2 + 4 = 7 times the first.
    AdsManager::RewardDoubleCash.raise();
    EXPECT_EQ(rig.canvas->totalCashSum, 4 * first);
    EXPECT_EQ(rig.balance(), 7 * first);
}

TEST(LevelCompleteCanvas, DoublingPastTheLargestSumStopsThereInsteadOfWrapping) {
    CompleteRig rig(0);
    // Twice this is 3000000000, above the int limit of 2147483647. The first payment is already in
    // the balance, so adding the capped sum would overflow there as well unless that addition also
    // stops at the limit.
    rig.canvas->totalCashSum = 1500000000;
    AdsManager::RewardDoubleCash.raise();
    EXPECT_EQ(rig.canvas->totalCashSum, std::numeric_limits<int>::max());
    EXPECT_EQ(rig.total_text->text, std::to_string(std::numeric_limits<int>::max()));
    EXPECT_GT(rig.balance(), 0) << "the balance never turns negative";
}

TEST(LevelCompleteCanvas, AScreenDisabledAndShownAgainNoLongerHearsTheReward) {
    CompleteRig rig(0);
    const int first = rig.canvas->totalCashSum;
    rig.screen->set_active(false);
    rig.screen->set_active(true);
    // Gives the screen a frame after it is shown again, so a second draw or payment at that point
    // would show up in the balance below.
    rig.frames(1);
    AdsManager::RewardDoubleCash.raise();
    EXPECT_EQ(rig.canvas->totalCashSum, first);
    EXPECT_EQ(rig.balance(), first) << "paid once, when first shown";
}

TEST(LevelCompleteCanvas, ButtonsLoadTheirScenes) {
    struct Case {
        void (LevelCompleteCanvas::*button)();
        const char* scene;
    };
    const Case cases[] = {
        {&LevelCompleteCanvas::OnMainMenu, "MainMenu"},
        {&LevelCompleteCanvas::OnNextLevel, "LevelSelection"},
        {&LevelCompleteCanvas::OnRestart, "LevelSelection"},
    };
    for (const Case& c : cases) {
        // A new rig for each button, because the press replaces the scene the canvas lives in.
        CompleteRig rig(0);
        (rig.canvas->*c.button)();
        rig.frames(1);
        EXPECT_EQ(rig.engine.active_scene_name(), c.scene);
    }
}

}  // namespace
}  // namespace nw::game::test
