// The settings screen: quality buttons that select their level and show the active one grey,
// the music slider driving the one background music source, and the panels that silence all
// sound while shown.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "environment/bg_music_handler.h"
#include "environment/graphics_level.h"
#include "environment/set_time_volume.h"
#include "environment/volume_adjust.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/quality_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_service.h"

namespace {

using nw::Color;
using nw::game::graphicsLevel;
using nw::game::GraphicsLevel;

// The tests find the active button by comparing colours for equality, so no entry of own_colors
// may equal this grey.
constexpr Color grey = GraphicsLevel::active_color;
// Each button's own colour, so a wrong reset shows.
constexpr std::array<Color, 3> own_colors{Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}};

// A canvas with the three quality buttons, low to high, clicked the way a player clicks.
struct QualityPanel {
    // Members are initialised in declaration order: the scene reference comes from the engine and
    // the canvas from the scene, so these three must stay in this order.
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Settings");
    nw::SceneObject* canvas = scene.create_object("canvas");
    // One index serves everything: slot i holds the button whose _graphicsLevel is i, and the
    // tests compare that same number with the engine's quality level.
    std::array<nw::Image*, 3> images{};
    std::array<GraphicsLevel*, 3> levels{};

    QualityPanel() {
        canvas->add_component<nw::Canvas>();
        for (std::size_t i = 0; i < 3; ++i) {
            nw::SceneObject* o = scene.create_object("quality_" + std::to_string(i), canvas);
            // Places the buttons at x = -120, 0 and 120, so no two share a position.
            nw::RectTransform::of(*o).anchored_position = {static_cast<float>(i) * 120 - 120, 0};
            images[i] = o->add_component<nw::Image>();
            // The own colour is set before GraphicsLevel is added, because it is the colour
            // grey_button() expects to see again once the button is no longer active.
            images[i]->color = own_colors[i];
            auto* button = o->add_component<nw::Button>();
            levels[i] = o->add_component<GraphicsLevel>();
            levels[i]->_graphicsLevel = static_cast<graphicsLevel>(i);
            // A failed binding is reported here, not later as a click without effect. It is an
            // EXPECT because gtest's fatal ASSERT macros cannot be used in a constructor.
            EXPECT_TRUE(button->OnClick.add_binding(*levels[i], "OnClick"));
        }
    }
    // The index must be 0 to 2, as the array access does not check it. The click only takes effect
    // in a later frame(), so callers run frames before they look.
    void click(int i) { engine.service<nw::UiService>()->click(images[static_cast<std::size_t>(i)]->object()); }
    void frame() { engine.run_frame(1.0 / 60); }
    // Which button shows grey, or -1.
    int grey_button() const {
        // The scan does not stop at the grey button: each button that is not grey must show its
        // own colour, so one call checks the whole row.
        int found = -1;
        for (std::size_t i = 0; i < 3; ++i) {
            if (images[i]->color == grey) found = static_cast<int>(i);
            else EXPECT_EQ(images[i]->color, own_colors[i]) << "button " << i << " shows its own colour";
        }
        return found;
    }
};

TEST(GraphicsLevelButtons, TheGreyButtonMovesToTheClickedQualityOnTheNextFrame) {
    QualityPanel panel;
    // Sets the starting level explicitly, so the first check does not depend on the level a new
    // engine has.
    ASSERT_TRUE(nw::QualitySettings::set_level(panel.engine, 0));
    panel.frame();
    EXPECT_EQ(panel.grey_button(), 0);

    panel.click(1);
    panel.frame();  // the click is dispatched in this frame
    panel.frame();
    EXPECT_EQ(panel.engine.quality_level(), 1);
    EXPECT_EQ(panel.grey_button(), 1) << "medium grey, low back to its own colour";

    panel.click(2);
    panel.frame();
    panel.frame();
    EXPECT_EQ(panel.grey_button(), 2);
}

TEST(GraphicsLevelButtons, ALevelOutsideLowToHighNeverChangesTheQualityNorShowsGrey) {
    // The values just below and just above the valid range 0 to 2, and one further out. Each gets
    // a new engine and panel, so nothing carries over between them.
    for (int bad : {-1, 3, 7}) {
        SCOPED_TRACE(bad);
        nw::CaptureSink capture;
        QualityPanel panel;
        ASSERT_TRUE(nw::QualitySettings::set_level(panel.engine, 1));
        // Only the first button gets the bad level. The other two stay valid, so the middle one
        // can still show grey for level 1.
        panel.levels[0]->_graphicsLevel = static_cast<graphicsLevel>(bad);
        panel.click(0);
        panel.frame();
        panel.frame();
        EXPECT_EQ(panel.engine.quality_level(), 1);
        EXPECT_EQ(panel.grey_button(), 1);
        EXPECT_EQ(capture.count(nw::LogLevel::Error), 0) << "the button refuses quietly";
        // Even an engine set to that number by other code does not make it claim the level.
        panel.engine.set_quality_level(bad);
        // Now the engine may hold the very number the button carries, so a plain comparison of the
        // two would turn it grey. Only this button's colour is checked here.
        panel.frame();
        EXPECT_EQ(panel.images[0]->color, own_colors[0]);
    }
}

// [SECTION] music

struct MusicRig {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Menu");
    nw::AudioSource* music = scene.create_object("music")->add_component<nw::AudioSource>();
    nw::game::BGMusicHandler* handler = music->object().add_component<nw::game::BGMusicHandler>();
    // A second source without a handler. Its volume of 0.8 is none of the slider values used in
    // the tests, so a stray write to it would show.
    nw::AudioSource* door_sound = scene.create_object("door")->add_component<nw::AudioSource>();
    nw::Slider* slider = scene.create_object("slider")->add_component<nw::Slider>();

    MusicRig() {
        // The rig gives VolumeAdjust no reference to the handler or to the music source.
        slider->object().add_component<nw::game::VolumeAdjust>();
        door_sound->volume = 0.8f;
    }
};

TEST(MusicVolume, FollowsTheSliderEveryFrameAndTouchesNoOtherSound) {
    MusicRig rig;
    // Covers both ends of the range and goes up as well as down. One frame after each change has
    // to be enough.
    for (float v : {0.25f, 1.0f, 0.0f, 0.6f}) {
        rig.slider->set_value(v);
        rig.engine.run_frame(1.0 / 60);
        EXPECT_FLOAT_EQ(rig.music->volume, v);
        EXPECT_FLOAT_EQ(rig.door_sound->volume, 0.8f);
    }
    EXPECT_EQ(nw::game::BGMusicHandler::Instance.get(), rig.handler);
}

TEST(MusicVolume, ASecondHandlerRemovesItselfAndLeavesItsObject) {
    MusicRig rig;
    // Lets the first handler run before the second one appears, so it is clear which of the two
    // must stay.
    rig.engine.run_frame(1.0 / 60);
    nw::SceneObject* second = rig.scene.create_object("second_music");
    auto* second_source = second->add_component<nw::AudioSource>();
    second->add_component<nw::game::BGMusicHandler>();
    rig.slider->set_value(0.3f);
    rig.engine.run_frames(2);
    // Only the component goes: the object and its audio source stay, and that source keeps volume
    // 1 while the slider is at 0.3.
    EXPECT_EQ(second->get_component<nw::game::BGMusicHandler>(), nullptr);
    EXPECT_FALSE(second->destroyed());
    EXPECT_EQ(nw::game::BGMusicHandler::Instance.get(), rig.handler);
    EXPECT_FLOAT_EQ(second_source->volume, 1) << "only the first handler's source follows";
    EXPECT_FLOAT_EQ(rig.music->volume, 0.3f);
}

TEST(MusicVolume, WithoutAHandlerTheSliderDoesNothing) {
    nw::CaptureSink capture;
    // Built by hand because MusicRig always adds a handler.
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Bare");
    auto* slider = scene.create_object("slider")->add_component<nw::Slider>();
    slider->object().add_component<nw::game::VolumeAdjust>();
    slider->set_value(0.5f);
    engine.run_frames(3);
    EXPECT_EQ(capture.count(nw::LogLevel::Error), 0);
}

// [SECTION] silencing panels

TEST(SetTimeVolumePanel, SilencesWhileShownAndRestoresFullVolume) {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Pause");
    engine.set_audio_volume(0.4f);  // lower than full before the panel shows
    nw::SceneObject* panel = scene.create_object("panel");
    // Switched off before the component is added, so the first time it is enabled is the
    // set_active(true) below.
    panel->set_active(false);
    panel->add_component<nw::game::SetTimeVolume>();
    engine.run_frame(1.0 / 60);
    EXPECT_FLOAT_EQ(engine.audio_volume(), 0.4f) << "nothing while hidden";

    panel->set_active(true);
    // No frame runs between the switch and the check, so the change must happen inside set_active
    // itself.
    EXPECT_FLOAT_EQ(engine.audio_volume(), 0);
    EXPECT_TRUE(engine.audio_paused());
    panel->set_active(false);
    // Full volume comes back, not the 0.4 set before: the panel does not return to the earlier
    // value.
    EXPECT_FLOAT_EQ(engine.audio_volume(), 1);
    EXPECT_FALSE(engine.audio_paused());
}

}  // namespace
