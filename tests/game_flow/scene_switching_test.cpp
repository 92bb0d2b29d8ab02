// Scene changes for buttons and splash screens: switchscene at once, MySceneManager after a
// delay of game time (standing still while frozen), and its interstitial from the first
// advertiser of the package's list.

#include <gtest/gtest.h>

#include "game_flow/my_scene_manager.h"
#include "game_flow/switchscene.h"
#include "platform/services/ads_package.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

// Drives the two scene changers on a ShellRig and reads the outcome from the active scene's name,
// the captured log or the ad on screen. Delays are bracketed: at 1.9 s nothing may have happened,
// at 2.1 s it must have.
TEST(switchscene, LoadsTheNamedSceneAndRefusesOneTheBuildDoesNotList) {
    ShellRig rig("MainMenu");
    auto* switcher = rig.object("button")->add_component<switchscene>();
    switcher->selectScn("Nowhere");
    // A frame has to pass before the name proves anything, because a load is finished by the end
    // of the frame that asks for it.
    rig.frames(1);
    EXPECT_EQ(rig.engine.active_scene_name(), "MainMenu");
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "Nowhere"), 1);

    switcher->selectScn("LevelSelection");
    rig.frames(1);
    EXPECT_EQ(rig.engine.active_scene_name(), "LevelSelection");
}

TEST(MySceneManager, LoadsItsSceneAfterTheDelayInGameTime) {
    for (bool frozen : {false, true}) {
        ShellRig rig("MainMenu");
        auto* manager = rig.object("splash")->add_component<MySceneManager>();
        manager->scnName = "LevelSelection";
        // Frozen before the delay begins, so none of the 2.1 s stepped below counts as game time.
        if (frozen) rig.engine.freeze();
        manager->LoadScnAfter(2);
        rig.seconds(1.9);
        EXPECT_EQ(rig.engine.active_scene_name(), "MainMenu");
        rig.seconds(0.2);
        EXPECT_EQ(rig.engine.active_scene_name(), frozen ? "MainMenu" : "LevelSelection")
            << (frozen ? "frozen, the delay stands still" : "after two seconds");
    }
}

TEST(MySceneManager, TheInterstitialComesFromTheFirstAdvertiserAfterTwoSeconds) {
    ShellRig rig("MainMenu");
    nw::AdsPackage& ads = nw::AdsPackage::instance(rig.engine);
    // Two names, so that taking the last one instead of the first would show.
    ads.settings().advertisers = {"alpha", "beta"};
    auto* manager = rig.object("splash")->add_component<MySceneManager>();
    manager->LateCallInterstitial();
    rig.seconds(1.9);
    EXPECT_EQ(ads.on_screen(), nullptr);
    rig.seconds(0.2);
    ASSERT_NE(ads.on_screen(), nullptr);
    EXPECT_EQ(ads.on_screen()->advertiser, "alpha");
}

}  // namespace
}  // namespace nw::game::test
