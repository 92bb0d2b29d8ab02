// SDL's events as the game reads them: keys, mouse look while the cursor is locked, two
// fingers on the touch overlay at once, a gamepad's sticks and buttons, and taps that reach
// the user interface before the overlay.

#include <gtest/gtest.h>

#include "frontend/input_mapper.h"
#include "platform/engine/engine.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"

namespace nw::frontend {
namespace {

// Sends hand-made SDL events to the input mapper and checks what the game would then read, with no
// window or real device. An event goes into handle, frame() lets the mapper pass the result on and
// the engine sample it, and the test reads axes, buttons and keys back from the engine. Toggles,
// pressed_object and the overlay's callbacks are checked too, some of them straight after handle.
// GoogleTest builds a new fixture for each test, so held keys, fingers and settings do not carry
// over.
constexpr float dt = 1.0f / 60;

class InputMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // finger() divides by these same numbers and the pixel positions in the tests rely on
        // them, so change them together.
        engine.set_screen_size(1000, 500);
        Scene& scene = engine.reset_scene("Input");
        touch = scene.create_object("player")->add_component<TouchControls>();
    }

    // One frame: the mapper hands over what came in, then the engine samples it.
    void frame() {
        mapper.begin_frame(dt);
        engine.run_frame(dt);
    }
    float axis(const char* name) { return engine.input().get_axis_raw(name); }

    static SDL_Event key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        return e;
    }
    // Fills the relative fields alone; y grows downwards in SDL, so moving the mouse up is a
    // negative dy.
    static SDL_Event motion(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        return e;
    }
    // A finger at screen pixel (x, y) of the 1000 x 500 screen.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, so pixel (150, 340) becomes
        // (0.15, 0.68).
        e.tfinger.x = x / 1000;
        e.tfinger.y = y / 500;
        return e;
    }
    static SDL_Event pad_axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = value;
        return e;
    }
    static SDL_Event pad_button(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        return e;
    }

    // Declared before the mapper, which is built from it and destroyed before it. Both exist
    // before SetUp makes the scene, so the mapper has to find the TouchControls later.
    Engine engine;
    InputMapper mapper{engine};
    TouchControls* touch = nullptr;
};

TEST_F(InputMapperTest, KeysReachTheirNamesAndTheNamedAxes) {
    struct Case {
        SDL_Scancode code;
        Key key;
    } cases[] = {{SDL_SCANCODE_W, Key::W}, {SDL_SCANCODE_1, Key::Alpha1}, {SDL_SCANCODE_0, Key::Alpha0},
                 {SDL_SCANCODE_KP_7, Key::Keypad7}, {SDL_SCANCODE_RETURN, Key::Return}, {SDL_SCANCODE_LEFT, Key::LeftArrow}};
    for (const Case& c : cases) EXPECT_EQ(key_of(c.code), c.key) << key_name(c.key);
    EXPECT_EQ(key_of(SDL_SCANCODE_F5), std::nullopt);

    mapper.handle(key(SDL_SCANCODE_W, true));
    mapper.handle(key(SDL_SCANCODE_E, true));
    frame();
    EXPECT_TRUE(engine.input().get_key_down(Key::W));
    EXPECT_FLOAT_EQ(axis("Vertical"), 1);
    EXPECT_TRUE(engine.input().get_button_down("Fire2")) << "E uses, as the use button does";
    mapper.handle(key(SDL_SCANCODE_W, false));
    mapper.handle(key(SDL_SCANCODE_E, false));
    frame();
    EXPECT_TRUE(engine.input().get_key_up(Key::W));
    EXPECT_FLOAT_EQ(axis("Vertical"), 0);
    EXPECT_FALSE(engine.input().get_button("Fire2"));
}

// The two motions give 30 + 10 = 40 to the right and -15 - 5 = -20, which is upwards and so reads
// as +20. The second row doubles x to 80 and turns y to -20, which shows that the x sensitivity
// leaves y alone.
TEST_F(InputMapperTest, MouseMotionLooksOnlyWhileTheCursorIsLocked) {
    struct Case {
        bool locked;
        bool paused;  // the game's clock frozen, as its pause screen does
        bool invert;
        float sensitivity_x;
        float expected_x, expected_y;
        const char* why;
    } cases[] = {
        {true, false, false, 1, 40 * InputMapper::mouse_axis_per_pixel, 20 * InputMapper::mouse_axis_per_pixel,
         "two motions add up; moving the mouse up looks up"},
        {true, false, true, 2, 80 * InputMapper::mouse_axis_per_pixel, -20 * InputMapper::mouse_axis_per_pixel,
         "sensitivity scales x, invert flips y"},
        {false, false, false, 1, 0, 0, "a free cursor points, it does not look"},
        {true, true, false, 1, 0, 0, "a paused game frees the pointer for its screen"},
    };
    for (const Case& c : cases) {
        PlayerSettings s;
        s.invert_look = c.invert;
        s.look_sensitivity_x = c.sensitivity_x;
        mapper.set_settings(s);
        engine.input().cursor_lock = c.locked ? Input::CursorLock::Locked : Input::CursorLock::None;
        if (c.paused) {
            engine.freeze();
        } else {
            // The rows share one engine, so a freeze from an earlier row has to be undone here.
            engine.thaw();
        }
        EXPECT_EQ(mapper.wants_relative_mouse(), c.locked && !c.paused) << c.why;
        mapper.handle(motion(30, -15));
        mapper.handle(motion(10, -5));
        frame();
        EXPECT_FLOAT_EQ(axis("Mouse X"), c.expected_x) << c.why;
        EXPECT_FLOAT_EQ(axis("Mouse Y"), c.expected_y) << c.why;
        // No motion came in since the last frame, so the axis must fall to 0; nothing is left over
        // for the next row either.
        frame();
        EXPECT_FLOAT_EQ(axis("Mouse X"), 0) << "motion counts for one frame: " << c.why;
    }
}

// The layout measures 0.2 from the bottom, so the stick's centre is pixel (150, 400), and 60 px
// above it is a full push. Each finger id keeps the role it got where it went down, so lifting one
// must not disturb the other.
TEST_F(InputMapperTest, TwoFingersMoveAndLookAtOnce) {
    // The stick's centre is at (0.15, 0.2) of the screen, its radius 0.12 of the height (60 px).
    mapper.handle(finger(SDL_FINGERDOWN, 1, 150, 400 - 60));  // pushed fully forward
    mapper.handle(finger(SDL_FINGERDOWN, 2, 700, 100));       // on the look pad
    mapper.handle(finger(SDL_FINGERMOTION, 2, 710, 80));      // right and up
    frame();
    EXPECT_FLOAT_EQ(axis("Vertical"), 1);
    EXPECT_FLOAT_EQ(axis("Mouse X"), 10 * touch->look_sensitivity);
    EXPECT_FLOAT_EQ(axis("Mouse Y"), 20 * touch->look_sensitivity);
    EXPECT_TRUE(mapper.touch_seen());

    // The stick's finger lifts; the look finger goes on looking.
    mapper.handle(finger(SDL_FINGERUP, 1, 150, 340));
    // Counted from the finger's last place, not from where it went down: 690 - 710 = -20, whereas
    // the press at 700 would give -10.
    mapper.handle(finger(SDL_FINGERMOTION, 2, 690, 80));
    frame();
    EXPECT_FLOAT_EQ(axis("Vertical"), 0);
    EXPECT_FLOAT_EQ(axis("Mouse X"), -20 * touch->look_sensitivity);

    // A third finger on the use button holds "Fire2" until it lifts.
    mapper.handle(finger(SDL_FINGERDOWN, 3, 880, 390));
    frame();
    EXPECT_TRUE(engine.input().get_button_down("Fire2"));
    mapper.handle(finger(SDL_FINGERUP, 3, 880, 390));
    frame();
    EXPECT_FALSE(engine.input().get_button("Fire2"));
}

// A scale of 1.5 makes the radius 0.18 of the height, which is 90 px, and the offset moves the
// centre to 0.15 + 0.1 = 0.25, pixel 250. The use button goes the other way, from 0.88 to 0.78.
TEST_F(InputMapperTest, ThePlayersLayoutMovesAndSizesTheOverlay) {
    PlayerSettings s;
    s.touch_scale = 1.5f;
    s.touch_offset_x = 0.1f;
    mapper.set_settings(s);
    frame();
    EXPECT_FLOAT_EQ(touch->stick_radius, 0.12f * 1.5f);
    EXPECT_FLOAT_EQ(touch->stick_center.x, 0.25f);
    EXPECT_FLOAT_EQ(touch->use_center.x, 0.78f) << "the use button moves in from the other side";
    frame();
    EXPECT_FLOAT_EQ(touch->stick_center.x, 0.25f) << "applied to the scene's layout, not added up";
    // A finger where the stick now is takes it.
    mapper.handle(finger(SDL_FINGERDOWN, 1, 250, 400 - 90));
    frame();
    EXPECT_FLOAT_EQ(axis("Vertical"), 1);
}

// SDL reports a stick pushed up as negative, so -32767 must come out as +1; 1000 of 32767 is about
// 0.03 and counts as rest.
TEST_F(InputMapperTest, AGamepadMovesLooksAndUses) {
    mapper.handle(pad_axis(SDL_CONTROLLER_AXIS_LEFTY, -32767));  // pushed away from the player
    mapper.handle(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 1000));    // inside the dead zone
    mapper.handle(pad_axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    mapper.handle(pad_button(SDL_CONTROLLER_BUTTON_A, true));
    frame();
    EXPECT_FLOAT_EQ(axis("Vertical"), 1);
    EXPECT_FLOAT_EQ(axis("Horizontal"), 0);
    // With dt at 1/60 the factor dt * 60 is 1. It scales the turn by the length of the frame, so a
    // longer frame turns further.
    EXPECT_FLOAT_EQ(axis("Mouse X"), InputMapper::stick_look_per_frame * dt * 60);
    EXPECT_TRUE(engine.input().get_button_down("Fire2"));
    // SDL sends an axis event when the value changes, so no new event is handled here and the
    // mapper has to keep the last value.
    frame();
    EXPECT_FLOAT_EQ(axis("Mouse X"), InputMapper::stick_look_per_frame * dt * 60) << "a held stick keeps turning";
    mapper.handle(pad_axis(SDL_CONTROLLER_AXIS_RIGHTX, 0));
    mapper.handle(pad_button(SDL_CONTROLLER_BUTTON_A, false));
    mapper.handle(pad_button(SDL_CONTROLLER_BUTTON_START, true));
    frame();
    EXPECT_FLOAT_EQ(axis("Mouse X"), 0);
    EXPECT_FALSE(engine.input().get_button("Fire2"));
    EXPECT_TRUE(engine.input().get_button_down("Cancel")) << "Start pauses";
}

TEST_F(InputMapperTest, TapsAndClicksReachTheTopmostElementBeforeTheOverlay) {
    Scene& scene = engine.scene();
    SceneObject* canvas = scene.create_object("canvas");
    canvas->add_component<Canvas>();
    SceneObject* box = scene.create_object("subtitles", canvas);
    RectTransform::of(*box, {100, 100});  // centred: pixels 450..550 x 200..300
    box->add_component<Image>();
    Toggle* toggle = box->add_component<Toggle>();
    // Starts on, so the finger's tap must turn it off and the later click must turn it on again.
    ASSERT_TRUE(toggle->is_on);

    mapper.handle(finger(SDL_FINGERDOWN, 1, 500, 250));  // also on the look pad's half
    mapper.handle(finger(SDL_FINGERMOTION, 1, 520, 250));
    frame();
    EXPECT_FALSE(toggle->is_on);
    EXPECT_EQ(mapper.pressed_object(), box->instance_id()) << "held: drawn pressed";
    EXPECT_FLOAT_EQ(axis("Mouse X"), 0) << "the finger belongs to the element, not the look pad";
    mapper.handle(finger(SDL_FINGERUP, 1, 520, 250));
    // 0 means no pressed element, and it must be there as soon as the lift is handled, with no
    // frame in between.
    EXPECT_EQ(mapper.pressed_object(), 0);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    // Mouse positions are whole pixels, not fractions as for fingers; (460, 210) is 10 px inside
    // the box's corner.
    click.button.x = 460;
    click.button.y = 210;
    mapper.handle(click);
    frame();
    EXPECT_TRUE(toggle->is_on) << "a click with a free cursor taps";
    EXPECT_FALSE(engine.input().get_button("Fire1")) << "and does not fire";
}

TEST_F(InputMapperTest, APressTheOverlayTookHandsItsMovesToItUntilItLifts) {
    // Filled by the callbacks, which run inside handle, so the lists can be compared without
    // calling frame().
    std::vector<Vec2> taps, drags;
    // The overlay covers the left half of the screen.
    mapper.set_overlay([&](Vec2 p) { return p.x < 500 && (taps.push_back(p), true); }, [] { return true; },
                       [&](Vec2 p) { drags.push_back(p); });
    auto button = [](bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    // Sets the absolute position, unlike motion(), because the overlay is handed points and not
    // distances.
    auto move_to = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };
    mapper.handle(move_to(100, 100));
    EXPECT_TRUE(drags.empty()) << "no press yet";
    mapper.handle(button(true, 100, 100));
    mapper.handle(move_to(150, 100));
    // Outside the overlay's half, but the press that began at 100 still owns the mouse until the
    // release. The move to 200 after the release is back inside and yet is not handed over.
    mapper.handle(move_to(700, 120));
    mapper.handle(button(false, 700, 120));
    mapper.handle(move_to(200, 100));
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_EQ(drags, (std::vector<Vec2>{{150, 100}, {700, 120}})) << "the mouse, also beyond the overlay";
    EXPECT_FALSE(engine.input().get_button("Fire1"));

    // Empties the mouse's moves so that the finger part can be compared on its own. Finger 3 at
    // 600 fails the x < 500 test, so of the moves below just the first one of finger 4 counts.
    drags.clear();
    mapper.handle(finger(SDL_FINGERDOWN, 3, 600, 250));  // not the overlay's: the look pad's
    mapper.handle(finger(SDL_FINGERDOWN, 4, 300, 250));
    mapper.handle(finger(SDL_FINGERMOTION, 3, 650, 250));
    mapper.handle(finger(SDL_FINGERMOTION, 4, 320, 260));
    mapper.handle(finger(SDL_FINGERUP, 4, 320, 260));
    mapper.handle(finger(SDL_FINGERMOTION, 4, 340, 260));
    EXPECT_EQ(drags, (std::vector<Vec2>{{320, 260}})) << "only the finger the overlay took, while it is down";
}

}  // namespace
}  // namespace nw::frontend
