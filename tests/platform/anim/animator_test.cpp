// The animator: integer parameters moving it between the states of its controller, transition
// cross-fades, playback speed, the inverse-kinematics pass and its goals, unknown parameter
// names, and the problems of a controller file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "anim_rig.h"
#include "platform/core/asset_library.h"
#include "platform/core/log.h"
#include "platform/scenes/snapshot.h"

namespace nw::test {
namespace {

// Gives the tests one animated object whose x position reveals which state is playing, 0 for Idle
// and 10 for Chase. A test calls enemy() to build and attach the controller, sets integers on the
// animator, then runs frames, because a state change shows up only once a frame has sampled the
// animator. The later tests swap this rig for a bare AnimRig with goal-setting components, or for
// controller files loaded from a temporary folder.
struct EnemyRig : AnimRig {
    SceneObject* rex = scene.create_object("Rex");
    Animator* animator = rex->add_component<Animator>();

    // Idle holds x = 0, Chase holds x = 10; RexAnim == 1 chases, anything else idles.
    AnimatorController* enemy(ConditionMode mode = ConditionMode::Equals, int value = 1, float duration = 0) {
        auto c = std::make_unique<AnimatorController>();
        // Both start at 0, so with the default condition the animator idles. No transition reads
        // the second parameter, which lets tests check that it is left alone.
        c->parameters = {{"RexAnim", 0}, {"dimeint", 0}};
        c->states = {{"Idle", hold_x("idle", 0)}, {"Chase", hold_x("chase", 10)}};
        // The way back tests NotEquals whatever mode the way out uses. With Greater 2 and a
        // parameter of 3 both conditions hold at once, so such a rig is meaningful for a single
        // frame after the switch, which is how ConditionModes uses it.
        c->transitions = {{"Idle", "Chase", {{"RexAnim", mode, value}}, duration},
                          {"Chase", "Idle", {{"RexAnim", ConditionMode::NotEquals, value}}, duration}};
        // Has to follow the three assignments above, and comes before the move below, which leaves
        // c empty.
        c->prepare();
        // Ownership passes to the asset library here. The raw pointer it returns is what the
        // animator and the caller use from then on.
        AnimatorController* raw = engine.assets().add("enemy", std::move(c));
        animator->controller = raw;
        return raw;
    }
};

TEST(AnimatorStates, IntegersSwitchStatesAndBack) {
    EnemyRig rig;
    rig.enemy();
    // The first frame enters the starting state before any parameter is touched.
    rig.engine.run_frame(0.05);
    EXPECT_EQ(rig.animator->current_state(), "Idle") << "the first state when no default is named";

    rig.animator->set_integer("RexAnim", 1);
    EXPECT_EQ(rig.animator->get_integer("RexAnim"), 1);
    EXPECT_EQ(rig.animator->current_state(), "Idle") << "transitions are taken when the animator samples";
    rig.engine.run_frame(0.05);
    EXPECT_EQ(rig.animator->current_state(), "Chase");
    // With a duration of 0 the new state's pose applies in full on the frame that switches.
    EXPECT_FLOAT_EQ(rig.x_of(rig.rex), 10.0f);

    // SetInteger acts on the same parameter as set_integer. The value 2 is not 1, so the NotEquals
    // transition leads back to Idle.
    rig.animator->SetInteger("RexAnim", 2);
    rig.engine.run_frame(0.05);
    EXPECT_EQ(rig.animator->current_state(), "Idle");
    EXPECT_FLOAT_EQ(rig.x_of(rig.rex), 0.0f);
    EXPECT_EQ(rig.animator->get_integer("dimeint"), 0) << "the other parameter keeps its default";
}

TEST(AnimatorStates, ConditionModes) {
    struct Case {
        ConditionMode mode;
        int value;  // the condition's value
        int set;    // the parameter's value
        bool chases;
    };
    // Each mode appears once where it holds and once where it does not. Greater and Less are
    // strict: a parameter of 2 satisfies neither against a value of 2.
    const Case cases[] = {
        {ConditionMode::Equals, 1, 1, true},     {ConditionMode::Equals, 1, 2, false},
        {ConditionMode::NotEquals, 0, 3, true},  {ConditionMode::NotEquals, 3, 3, false},
        {ConditionMode::Greater, 2, 3, true},    {ConditionMode::Greater, 2, 2, false},
        {ConditionMode::Less, 2, 1, true},       {ConditionMode::Less, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << enum_name(c.mode) << " " << c.value << " with " << c.set);
        // A new rig for each case, since a state reached in one case would otherwise be the
        // starting point of the next.
        EnemyRig rig;
        rig.enemy(c.mode, c.value);
        // Comes after enemy(), because an animator without a controller has no parameters to set.
        // Setting it before the first frame also shows that a transition can be taken on the very
        // first sample.
        rig.animator->set_integer("RexAnim", c.set);
        rig.engine.run_frame(0.05);
        EXPECT_EQ(rig.animator->current_state(), c.chases ? "Chase" : "Idle");
    }
}

TEST(AnimatorStates, ATransitionWithADurationCrossFades) {
    EnemyRig rig;
    // Half a second is ten frames of 0.05 s.
    rig.enemy(ConditionMode::Equals, 1, 0.5f);
    // Lets Idle set the pose to x = 0, which is what the fade starts from.
    rig.engine.run_frame(0.05);
    rig.animator->set_integer("RexAnim", 1);
    rig.engine.run_frame(0.05);
    // The target counts as the current state from the start of the fade, although it has no
    // influence on the pose yet.
    EXPECT_EQ(rig.animator->current_state(), "Chase");
    EXPECT_FLOAT_EQ(rig.x_of(rig.rex), 0.0f) << "the fade starts from the pose";
    // Five more frames are 0.25 s, half of the fade, so x is half way from 0 to 10. The tolerance
    // allows for rounding in the summed frame times.
    for (int i = 0; i < 5; ++i) rig.engine.run_frame(0.05);
    EXPECT_NEAR(rig.x_of(rig.rex), 5.0f, 1e-3f);
    // Ten frames after the switch the fade is over and Chase alone sets the pose.
    for (int i = 0; i < 5; ++i) rig.engine.run_frame(0.05);
    EXPECT_FLOAT_EQ(rig.x_of(rig.rex), 10.0f);
}

TEST(AnimatorStates, PlaybackSpeedScalesTheStateTime) {
    struct Case {
        float animator_speed, state_speed, time;  // time after 0.5 s
    };
    // The two speeds multiply: 2 x 0.5 over 0.5 s gives 0.5 s of state time, and an animator speed
    // of 0 freezes the state at 0.
    for (const Case& c : {Case{1, 1, 0.5f}, Case{2, 1, 1.0f}, Case{2, 0.5f, 0.5f}, Case{0, 1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.animator_speed << " x " << c.state_speed);
        AnimRig rig;
        SceneObject* o = rig.scene.create_object("o");
        auto* animator = o->add_component<Animator>();
        animator->speed = c.animator_speed;
        auto controller = std::make_unique<AnimatorController>();
        // The ramp's x equals its time in seconds, so the position checks the sampled time as
        // well. The longest case reaches 1 s of the 2 s clip, so looping does not come into it.
        controller->states = {{"Walk", rig.ramp("walk", 2, ClipWrap::Loop), c.state_speed}};
        controller->prepare();
        animator->controller = rig.engine.assets().add("walker", std::move(controller));
        // This frame enters the state at time 0 without advancing it. The ten frames after it make
        // up the 0.5 s.
        rig.engine.run_frame(0.05);
        for (int i = 0; i < 10; ++i) rig.engine.run_frame(0.05);
        EXPECT_NEAR(animator->state_time, c.time, 1e-4f);
        EXPECT_NEAR(rig.x_of(o), c.time, 1e-4f);
    }
}

// Sets goals the way a look-and-reach component does on each inverse-kinematics pass.
struct IkReach : Component {
    NW_COMPONENT(IkReach)
    bool ik_active = true;
    // Unset until a test assigns it. The failing-pass test relies on both references being empty.
    Ref<SceneObject> right_hand_obj;
    Ref<SceneObject> look_obj;
    int passes = 0;
    void on_ik_pass() override {
        // Counted before anything can fail, so a pass that breaks off further down still shows up.
        ++passes;
        Animator* a = object().get_component<Animator>();
        // Sets the weights to 0 and leaves the goal positions and rotation as they were, which the
        // test checks afterwards.
        if (!ik_active) {
            a->set_ik_position_weight(IkGoal::RightHand, 0);
            a->set_ik_rotation_weight(IkGoal::RightHand, 0);
            a->set_look_at_weight(0);
            return;
        }
        a->set_look_at_weight(1);
        // The first use of a reference in the pass. If look_obj is unset the pass ends here,
        // before right_hand_obj is touched, so the error names look_obj alone.
        a->set_look_at_position(look_obj->transform().position());
        a->set_ik_position_weight(IkGoal::RightHand, 1);
        a->set_ik_rotation_weight(IkGoal::RightHand, 1);
        a->set_ik_position(IkGoal::RightHand, right_hand_obj->transform().position());
        a->set_ik_rotation(IkGoal::RightHand, right_hand_obj->transform().rotation());
    }
};
// The names given here are the ones scene data and messages go by: the failing-pass test expects
// 'look_obj' in its error line. The passes counter is left out, being test bookkeeping and not
// data.
void IkReach::describe(Describe<IkReach>& d) {
    d.field("ik_active", &IkReach::ik_active, true);
    d.field("right_hand_obj", &IkReach::right_hand_obj);
    d.field("look_obj", &IkReach::look_obj);
}

TEST(AnimatorIk, GoalsSetDuringThePassAreKept) {
    AnimRig rig;
    SceneObject* hero = rig.scene.create_object("hero");
    SceneObject* lamp = rig.scene.create_object("lamp");
    lamp->transform().set_position({1, 2, 3});
    SceneObject* handle = rig.scene.create_object("handle");
    handle->transform().set_position({0.5f, 1, 0});
    handle->transform().set_rotation(Quat::from_euler({0, 30, 0}));
    // No controller is assigned, so the test also shows that the pass does not depend on one.
    auto* animator = hero->add_component<Animator>();
    auto* reach = hero->add_component<IkReach>();
    reach->look_obj = lamp;
    reach->right_hand_obj = handle;
    // This one and the disabled one below have no references set, so a pass reaching either would
    // fail as well as raise its counter.
    auto* elsewhere = lamp->add_component<IkReach>();  // not on the animator's object
    auto* disabled = hero->add_component<IkReach>();
    disabled->set_enabled(false);

    rig.engine.run_frames(2);
    EXPECT_EQ(reach->passes, 2) << "one pass a frame, also without a controller";
    EXPECT_EQ(elsewhere->passes, 0);
    EXPECT_EQ(disabled->passes, 0);
    EXPECT_FLOAT_EQ(animator->look_at_weight(), 1.0f);
    EXPECT_EQ(animator->look_at_position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(animator->ik_position(IkGoal::RightHand), (Vec3{0.5f, 1, 0}));
    EXPECT_TRUE(approx_equal(animator->ik_rotation(IkGoal::RightHand), Quat::from_euler({0, 30, 0}), 1e-5f));
    EXPECT_FLOAT_EQ(animator->ik_position_weight(IkGoal::RightHand), 1.0f);
    // Nothing sets the left hand, so it shows the default weight.
    EXPECT_FLOAT_EQ(animator->ik_position_weight(IkGoal::LeftHand), 0.0f);

    // The goals are listed in a fixed order, with RightHand at index 1. Its name is checked first
    // so that the values below are known to belong to it.
    const json state = snapshot_component(*animator)["state"];
    EXPECT_EQ(state["look_at_weight"], 1.0);
    EXPECT_EQ(state["ik_goals"][1]["goal"], "RightHand");
    EXPECT_EQ(state["ik_goals"][1]["position"], json::array({0.5, 1.0, 0.0}));
    EXPECT_EQ(state["ik_goals"][1]["rotation_weight"], 1.0);

    reach->ik_active = false;
    rig.engine.run_frame(1.0 / 60);
    EXPECT_FLOAT_EQ(animator->look_at_weight(), 0.0f);
    EXPECT_FLOAT_EQ(animator->ik_rotation_weight(IkGoal::RightHand), 0.0f);
    EXPECT_EQ(animator->ik_position(IkGoal::RightHand), (Vec3{0.5f, 1, 0})) << "the goal itself stays";
}

TEST(AnimatorIk, AFailingPassIsOneErrorLineAndTheOthersStillRun) {
    CaptureSink capture;
    AnimRig rig;
    SceneObject* hero = rig.scene.create_object("hero");
    auto* animator = hero->add_component<Animator>();
    // Added ahead of the working component, so a failure that ended the whole pass would leave the
    // second one's counter at 0.
    auto* broken = hero->add_component<IkReach>();  // its references are unset
    auto* reach = hero->add_component<IkReach>();
    reach->look_obj = rig.scene.create_object("lamp");
    // The hand goal and the look target are the same object, which is enough here because only the
    // weights are checked.
    reach->right_hand_obj = reach->look_obj.get();
    rig.engine.run_frame(1.0 / 60);
    // The total is taken before the bad weight below, which adds an error of its own.
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "field 'look_obj' (in on_ik_pass)"), 1);
    EXPECT_EQ(broken->passes, 1);
    EXPECT_EQ(reach->passes, 1);
    EXPECT_FLOAT_EQ(animator->ik_position_weight(IkGoal::RightHand), 1.0f);

    // The last pass left this weight at 1, so an unchanged 1 shows that the bad value was refused
    // rather than stored.
    animator->set_look_at_weight(std::nanf(""));
    EXPECT_FLOAT_EQ(animator->look_at_weight(), 1.0f) << "a weight that is not a number changes nothing";
    EXPECT_EQ(capture.count(LogLevel::Error, "an IK weight must be a finite number"), 1);
}

TEST(AnimatorParameters, AnUnknownNameIsOneErrorLine) {
    CaptureSink capture;
    EnemyRig rig;
    rig.enemy();
    rig.engine.run_frame(0.05);
    // Names are case-sensitive: this is not RexAnim. Two sets, a get and a further frame with the
    // wrong name still give a single line.
    rig.animator->set_integer("rexanim", 1);
    rig.animator->SetInteger("rexanim", 1);
    EXPECT_EQ(rig.animator->get_integer("rexanim"), 0);
    rig.engine.run_frame(0.05);
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "Animator on 'Rex': controller 'enemy' has no integer parameter 'rexanim'"), 1);
    EXPECT_EQ(rig.animator->current_state(), "Idle");
    // The failed sets did not spill over to the parameter with the similar name, so the state
    // stays Idle too.
    EXPECT_EQ(rig.animator->get_integer("RexAnim"), 0);

    // Without a controller a set is dropped and a get returns 0. The two calls share one error
    // line.
    auto* bare = rig.scene.create_object("Brach")->add_component<Animator>();
    bare->set_integer("State", 2);
    EXPECT_EQ(bare->get_integer("State"), 0);
    EXPECT_EQ(capture.count(LogLevel::Error, "Animator on 'Brach' has no controller"), 1);
}

TEST(AnimatorParameters, SnapshotsShowStateAndValues) {
    EnemyRig rig;
    rig.enemy();
    rig.animator->set_integer("dimeint", 2);
    rig.engine.run_frame(0.05);
    // The component's snapshot keeps its runtime values under "state", and the animator's current
    // state name is a field of the same name inside that.
    const json state = snapshot_component(*rig.animator)["state"];
    EXPECT_EQ(state["state"], "Idle");
    // A JSON array compares in order, so this also fixes that parameters appear in the order the
    // controller lists them.
    EXPECT_EQ(state["parameters"], json::parse(R"([{"name": "RexAnim", "value": 0}, {"name": "dimeint", "value": 2}])"));
}

// Holds a folder with one good clip, so that a controller file can name both a clip that exists
// and one that does not.
class ControllerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "clips");
        std::filesystem::create_directories(dir / "controllers");
        // A clip without tracks loads without an error line, so it adds nothing to the counts
        // below.
        std::ofstream(dir / "clips" / "rex_idle.json") << R"({ "length": 1, "wrap": "Loop" })";
    }
    TempDir temp;  // a folder of its own: tests run in parallel processes
    std::filesystem::path dir = temp.path();
};

TEST_F(ControllerFiles, BadNamesAreErrorLinesWhenTheControllerLoads) {
    // The first parameter, the first two states and the first transition are what should survive.
    // The rest holds one problem per entry, apart from the state Run, whose clip is missing but
    // which still counts as a state.
    std::ofstream(dir / "controllers" / "rex.json") << R"({
        "parameters": [ { "name": "RexAnim", "default": 1 }, { "name": "RexAnim" } ],
        "states": [ { "name": "Idle", "clip": "rex_idle" }, { "name": "Run", "clip": "rex_run" }, { "name": "Idle" } ],
        "default_state": "Sleep",
        "transitions": [
            { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "RexAnim", "mode": "greater", "value": 0 } ] },
            { "from": "Walk", "to": "Run", "conditions": [ { "parameter": "RexAnim", "value": 1 } ] },
            { "from": "any", "to": "Idle", "conditions": [ { "parameter": "rexanim", "mode": "less", "value": 1 } ] },
            { "from": "Run", "to": "Idle", "conditions": [] },
            { "from": "Run", "to": "Idle", "conditions": [ { "parameter": "RexAnim", "mode": "at_most", "value": 7 } ] } ] })";
    CaptureSink capture;
    AssetLibrary library(dir);
    AnimatorController* rex = library.get<AnimatorController>("rex");
    ASSERT_NE(rex, nullptr);
    const char* expected[] = {
        "rex.json: /parameters/1/name: parameter 'RexAnim' is listed twice",
        "rex.json: /states/1/clip: There is no AnimationClip asset 'rex_run'",
        "rex.json: /states/2/name: state 'Idle' is listed twice",
        "rex.json: /default_state: no state 'Sleep'; starting in 'Idle'",
        "rex.json: /transitions/1/from: no state 'Walk'",
        "rex.json: /transitions/2/conditions/0/parameter: no integer parameter 'rexanim'",
        "rex.json: /transitions/3/conditions: a transition needs at least one condition",
        "rex.json: /transitions/4/conditions/0/mode: 'at_most' is not a value of ConditionMode",
    };
    for (const char* line : expected) EXPECT_EQ(capture.count(LogLevel::Error, line), 1) << line;
    // With each line found once, an equal total shows that one problem does not set off others.
    // The second Idle, for example, is reported as a duplicate and not also for having no clip.
    EXPECT_EQ(capture.count(LogLevel::Error), static_cast<int>(std::size(expected)));

    EXPECT_EQ(rex->parameter_count(), 1);
    // Idle and Run. A missing clip does not remove Run, while the repeated Idle is dropped.
    EXPECT_EQ(rex->state_count(), 2);
    EXPECT_EQ(rex->entry_state(), 0);
    // Arguments are a state's index and the parameter values in listed order. RexAnim = 1 is
    // greater than 0, so Idle (0) leads to Run (1).
    EXPECT_EQ(rex->next_state(0, {1}).to, 1) << "the good transition still works";
    // Had the transition without conditions been kept it would fire here, and so would the one
    // from any state if its unknown name read as 0. The result -1 means no transition applies.
    EXPECT_EQ(rex->next_state(1, {0}).to, -1) << "the broken ones are left out";
    // The condition keeps its value of 7 and is compared for equality, so 7 leads from Run back to
    // Idle.
    EXPECT_EQ(rex->next_state(1, {7}).to, 0) << "a bad mode keeps the default mode (equals)";
}

}  // namespace
}  // namespace nw::test
