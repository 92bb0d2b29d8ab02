// The loading screen: the stored mode choice picks the scene, the 10-second hold counts real
// time (also frozen), the load is let in at 0.9 with the percentage and the bar showing it,
// a scene the build does not list leaves the screen as it is, and the delayed interstitial.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game_flow/loading_manager.h"
#include "game_flow/stored_progress.h"
#include "platform/services/ads_package.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

// A loading screen whose percentage text and bar survive the scene change, so the test can
// read what they showed last.
struct LoadingRig : ShellRig {
    nw::Text* text = nullptr;
    nw::Image* bar = nullptr;
    LoadingManager* loading = nullptr;

    LoadingRig() {
        nw::SceneObject* text_object = object("percentage");
        text_object->mark_survives_scene_load();
        text = text_object->add_component<nw::Text>();
        text->text = "Loading";
        nw::SceneObject* bar_object = object("bar");
        bar_object->mark_survives_scene_load();
        bar = bar_object->add_component<nw::Image>();
        bar->image_type = nw::ImageType::Filled;
        bar->fill_amount = 0;
        loading = object("loading")->add_component<LoadingManager>();
        loading->loadingText = nw::Ref<nw::Text>(text);
        loading->filler = nw::Ref<nw::Image>(bar);
        loading->SceneToLoad = "Elsewhere";
    }

    // Just past the hold: the load starts the frame after it, is read by that frame's end and
    // is let in at 0.9 the frame after.
    void run_until_replaced() { seconds(10.1); }
};

TEST(LoadingManager, TheStoredModeChoicePicksTheGameplayScene) {
    struct Case {
        std::optional<int> stored;
        const char* loaded;
    };
    const Case cases[] = {
        {std::nullopt, "Elsewhere"},  // nothing chosen: the screen's own scene
        {1, "GamePlayHospital"},
        {2, "GamePlayForest"},
        {3, "GamePlayGraveyard"},
        {0, "Elsewhere"},
        {4, "Elsewhere"},
        {-1, "Elsewhere"},
    };
    for (const Case& c : cases) {
        LoadingRig rig;
        if (c.stored) rig.store().set_int(progress_key::selected_scene_index, *c.stored);
        rig.loading->OnLoadEnvScene();
        EXPECT_EQ(rig.engine.audio_volume(), 0.0f) << "the screen mutes at once";
        rig.run_until_replaced();
        EXPECT_EQ(rig.engine.active_scene_name(), c.loaded) << "stored " << c.stored.value_or(-99);
    }
}

TEST(LoadingManager, TheHoldCountsRealTimeAndTheSceneComesInAtNinetyPercent) {
    LoadingRig rig;
    rig.engine.freeze();
    rig.loading->OnSelectSceneToLoad("GamePlayForest");
    rig.seconds(9.9);
    EXPECT_EQ(rig.loading->loading_scene, "") << "still holding";
    EXPECT_EQ(rig.text->text, "Loading") << "the hold leaves the text as the scene gave it";
    EXPECT_EQ(rig.bar->fill_amount, 0.0f);

    rig.run_until_replaced();
    EXPECT_EQ(rig.engine.active_scene_name(), "GamePlayForest") << "frozen, the hold still passed";
    EXPECT_EQ(rig.text->text, "90%") << "the frame that let the scene in";
    EXPECT_FLOAT_EQ(rig.bar->fill_amount, 0.9f);
}

TEST(LoadingManager, ASceneTheBuildDoesNotListLeavesTheScreenAsItIs) {
    LoadingRig rig;
    rig.loading->OnSelectSceneToLoad("Nowhere");
    rig.seconds(10.5);
    EXPECT_EQ(rig.engine.active_scene_name(), "LoadingScreen");
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "Nowhere"), 1);
    EXPECT_EQ(rig.text->text, "Loading");
}

TEST(LoadingManager, TheDelayedInterstitialComesAfterEightSecondsOfGameTime) {
    for (bool frozen : {false, true}) {
        LoadingRig rig;
        if (frozen) rig.engine.freeze();
        rig.loading->LateCallInterstitial();
        rig.seconds(7.9);
        EXPECT_EQ(nw::AdsPackage::instance(rig.engine).on_screen(), nullptr);
        rig.seconds(0.2);
        EXPECT_EQ(nw::AdsPackage::instance(rig.engine).on_screen() != nullptr, !frozen)
            << (frozen ? "frozen, the delayed call waits" : "inside the hold");
    }
}

TEST(LoadingManager, TimeVolumeThawsAndTheEventListsRunOnEnableThenOnStart) {
    ShellRig rig;
    rig.engine.freeze();
    std::string order;
    rig.scene->begin_batch();
    auto* loading = rig.object("loading")->add_component<LoadingManager>();
    loading->OnEnableEvent.add_listener([&] { order += "enable "; });
    loading->OnstartEvent.add_listener([&] { order += "start "; });
    rig.scene->end_batch();
    rig.frames(1);
    loading->object().set_active(false);
    loading->object().set_active(true);
    rig.frames(1);
    EXPECT_EQ(order, "enable start enable ");

    loading->TimeVolume();
    EXPECT_EQ(rig.engine.clock().time_scale(), 1.0f);
    EXPECT_EQ(rig.engine.audio_volume(), 1.0f);
    EXPECT_FALSE(rig.engine.audio_paused());
}

}  // namespace
}  // namespace nw::game::test
