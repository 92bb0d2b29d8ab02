// The main menu: the cash bonus adds to the balance, the mode index is stored, play hides the
// menu panel and loads, creating the menu thaws the game, and the first menu stays registered.

#include <gtest/gtest.h>

#include <optional>

#include "game_flow/main_menu_manager.h"
#include "game_flow/stored_progress.h"
#include "platform/services/application.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

// Drives the main menu's button handlers directly and reads the effects from the store, the play
// panel and the engine. The rig freezes the engine before adding the menu, so running time and
// full volume afterwards come from creating the menu, with no frame run in between. Scene changes
// do need a frame after the handler.
struct MenuRig : ShellRig {
    nw::SceneObject* panel = object("play panel");
    MainMenuManager* menu = nullptr;

    MenuRig() : ShellRig("MainMenu") {
        engine.freeze();
        menu = object("menu")->add_component<MainMenuManager>();
        menu->playBtnMenu = nw::Ref<nw::SceneObject>(panel);
    }
};

TEST(MainMenuManager, BonusRewardAddsAThousandToTheBalance) {
    struct Case {
        std::optional<int> balance;
        int presses;
        int after;
        const char* why;
    };
    // The bonus is added to what is stored, and a missing balance counts as 0: three presses on
    // 250 give 250 + 3 * 1000 = 3250.
    const Case cases[] = {
        {std::nullopt, 1, 1000, "an empty store"},
        {5000, 1, 6000, "a larger balance is kept, not replaced by 1000"},
        {250, 3, 3250, "each press pays again"},
    };
    for (const Case& c : cases) {
        MenuRig rig;
        if (c.balance) rig.store().set_int(progress_key::currency, *c.balance);
        for (int i = 0; i < c.presses; ++i) rig.menu->BonusReward();
        EXPECT_EQ(rig.store().get_int(progress_key::currency), c.after) << c.why;
    }
}

TEST(MainMenuManager, SelectModeStoresTheIndexAsGiven) {
    MenuRig rig;
    // Stored without an offset, unlike the mode buttons of the selection screen, which store their
    // index plus one.
    rig.menu->SelectMode(7);
    EXPECT_EQ(rig.store().get_int(progress_key::selected_mode_index), 7);
}

TEST(MainMenuManager, CreatingTheMenuThawsAndPlayHidesThePanelThenLoads) {
    MenuRig rig;
    EXPECT_EQ(rig.engine.clock().time_scale(), 1.0f);
    EXPECT_EQ(rig.engine.audio_volume(), 1.0f);
    EXPECT_FALSE(rig.engine.audio_paused());

    rig.menu->OnPlayBtn("LevelSelection");
    // Checked before the frame that changes the scene, so the panel is hidden by the press itself.
    EXPECT_FALSE(rig.panel->active_self());
    rig.frames(1);
    EXPECT_EQ(rig.engine.active_scene_name(), "LevelSelection");
}

TEST(MainMenuManager, TheFirstMenuStaysRegisteredAndCloseAsksToQuit) {
    MenuRig rig;
    MainMenuManager* second = rig.object("second menu")->add_component<MainMenuManager>();
    EXPECT_EQ(MainMenuManager::Instance.get(), rig.menu);
    EXPECT_NE(second, nullptr);
    EXPECT_FALSE(second->object().destroyed()) << "a second menu is not removed";

    // Called on the unregistered menu, so closing does not depend on being the registered one. It
    // only records a quit request, which lets the test carry on and read it.
    second->OnCloseBtn();
    EXPECT_TRUE(nw::Application::instance(rig.engine).quit_requested());
}

}  // namespace
}  // namespace nw::game::test
