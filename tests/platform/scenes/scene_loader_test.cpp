// Scene files: objects, hierarchy, placement, fields, references and bindings built in two
// phases; every kind of problem is one line naming the file and JSON path while the rest of
// the scene loads; prefab instances with overrides, nesting, and the prefabs refused.

#include <gtest/gtest.h>


#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"
#include "platform/scenes/scene_loader.h"
#include "support/temp_dir.h"

enum class LoaderLock { LOCKED, UNLOCKED, JAMMED };
// The names stand in the order of the enumerators, and scene files may use either the name or the
// number: "UNLOCKED" and 1 mean the same, and 2 is JAMMED. A new enumerator needs its name at the
// same position.
NW_ENUM_NAMES(LoaderLock, "LOCKED", "UNLOCKED", "JAMMED");

namespace nw::test {
namespace {

struct LoaderFlap : Component {
    NW_COMPONENT(LoaderFlap)
    float angle = 0;
    int opened = 0;
    // Only counts, so a test can tell which of several flaps an event reached.
    void Open() { ++opened; }
};
void LoaderFlap::describe(Describe<LoaderFlap>& d) {
    d.field("angle", &LoaderFlap::angle, 0.0f);
    d.op("Open", &LoaderFlap::Open);
}

struct LoaderSwingFlap : LoaderFlap {
    NW_COMPONENT(LoaderSwingFlap)
};
// Taking over the base description lets the subtype answer to "Open" and stand where a LoaderFlap
// reference is wanted, though it describes nothing of its own.
void LoaderSwingFlap::describe(Describe<LoaderSwingFlap>& d) { d.base<LoaderFlap>(); }

struct LoaderMessenger : Component {
    NW_COMPONENT(LoaderMessenger)
    std::vector<std::string> shown;
    // Keeps the texts in the order of the calls, so tests can compare everything shown so far, not
    // just the last text.
    void Show(const std::string& text) { shown.push_back(text); }
};
void LoaderMessenger::describe(Describe<LoaderMessenger>& d) { d.op("Show", &LoaderMessenger::Show); }

// Holds one field of each kind the loader has to fill: enum, int, float, string, object reference,
// component reference, list of references and event list.
struct LoaderDoor : Component {
    NW_COMPONENT(LoaderDoor)
    LoaderLock locked = LoaderLock::LOCKED;
    int code = 0;
    float speed = 1;
    std::string label;
    Ref<SceneObject> frame;
    Ref<LoaderFlap> main_flap;
    std::vector<Ref<LoaderFlap>> flaps;
    EventList on_denied;
    bool flap_at_create = false;  // what on_create saw
    // Runs during the load, so it records whether main_flap was already set at that moment. A
    // check made after the load could not tell.
    void on_create() override { flap_at_create = static_cast<bool>(main_flap); }
};
void LoaderDoor::describe(Describe<LoaderDoor>& d) {
    d.field("locked", &LoaderDoor::locked, LoaderLock::LOCKED);
    d.field("code", &LoaderDoor::code);
    d.field("speed", &LoaderDoor::speed, 1.0f);
    d.field("label", &LoaderDoor::label);
    d.field("frame", &LoaderDoor::frame);
    d.field("main_flap", &LoaderDoor::main_flap);
    d.field("flaps", &LoaderDoor::flaps);
    // The key in the file is "OnDenied", unlike the member's name; error paths use the key.
    d.field("OnDenied", &LoaderDoor::on_denied);
}

// Refers back to an object and a door, so prefab tests can check references that leave the lamp as
// well as those that reach it.
struct LoaderLamp : Component {
    NW_COMPONENT(LoaderLamp)
    float intensity = 1;
    Ref<SceneObject> owner;
    Ref<LoaderDoor> door;
    int flashes = 0;
    void Flash() { ++flashes; }
};
void LoaderLamp::describe(Describe<LoaderLamp>& d) {
    d.field("intensity", &LoaderLamp::intensity, 1.0f);
    d.field("owner", &LoaderLamp::owner);
    d.field("door", &LoaderLamp::door);
    d.op("Flash", &LoaderLamp::Flash);
}

const std::filesystem::path data_dir = NW_TEST_DATA_DIR;

class SceneLoaderTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The loader finds component types by name, so
    // every type used in the JSON texts has to be registered here, or its entry becomes an
    // "unknown component type" error.
    static void SetUpTestSuite() {
        register_platform_types();
        type_of<LoaderFlap>();
        type_of<LoaderSwingFlap>();
        type_of<LoaderMessenger>();
        type_of<LoaderDoor>();
        type_of<LoaderLamp>();
    }

    // Returns the number of problems, warnings included, or -1 when the text is not JSON at all.
    // The file name is only a label here: it begins each message and is compared with the "scene"
    // key, but the content comes from text.
    int load(std::string_view text, std::string_view file_name = "test.json",
             const std::filesystem::path& prefab_dir = data_dir / "prefabs") {
        return load_scene_json(scene, text, file_name, prefab_dir);
    }
    SceneObject* object(std::string_view id) const { return scene.find_by_scene_id(id); }
    template <class T>
    T* get(std::string_view id, size_t index = 0) const {
        // A missing object or an index past the end gives null, not a crash, so tests can assert
        // on the result before they use it.
        SceneObject* o = object(id);
        if (!o) return nullptr;
        auto all = o->get_components<T>();
        return index < all.size() ? all[index] : nullptr;
    }
    // Joins the captured error lines for use as a failure message, so a wrong count shows what was
    // logged.
    std::string errors() const {
        std::string out;
        for (const auto& line : capture.texts(LogLevel::Error)) out += line + "\n";
        return out;
    }

    Engine engine;
    Scene& scene = engine.reset_scene("Test");
    // Declared after the engine, so it is gone before the engine is torn down, and what it
    // captures comes from the test's own loads.
    CaptureSink capture;
};

// Compares with a tolerance because angles go through a rotation and back, which does not return
// exactly 45.
void expect_vec3(const Vec3& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-3) << what;
    EXPECT_NEAR(v.y, y, 1e-3) << what;
    EXPECT_NEAR(v.z, z, 1e-3) << what;
}

TEST_F(SceneLoaderTest, BuildsObjectsHierarchyPlacementAndFields) {
    // Two objects join the hall through "parent" and one through "children". door_a comes before
    // the hall it names, so parents can only be linked once all the objects have been read.
    int problems = load(R"({ "scene": "test", "objects": [
        { "id": "door_a", "name": "Door A", "parent": "hall", "position": [4, 0, 2], "euler": [0, 45, 0],
          "components": [ { "type": "LoaderDoor", "locked": "UNLOCKED", "code": 1234, "speed": 2.5, "label": "east" } ] },
        { "id": "hall", "name": "Hall", "tag": "Ward", "layer": 3, "position": [1, 2, 3], "scale": [2, 2, 2],
          "children": [ { "id": "hall/lamp", "position": [0, 1, 0] } ] },
        { "id": "door_b", "parent": "hall", "active": false,
          "components": [ { "type": "LoaderDoor", "locked": 2, "enabled": false } ] } ] })");
    EXPECT_EQ(problems, 0) << errors();
    // The nested lamp counts as an object of its own: door_a, hall, hall/lamp and door_b.
    EXPECT_EQ(scene.live_object_count(), 4u);

    SceneObject* hall = object("hall");
    ASSERT_TRUE(hall);
    EXPECT_EQ(hall->name(), "Hall");
    EXPECT_EQ(hall->tag(), "Ward");
    EXPECT_EQ(hall->layer(), 3);
    expect_vec3(hall->transform().local_scale(), 2, 2, 2, "hall scale");
    // The children stand in the order they are written in the file, whichever way they were
    // attached: door_a, the nested lamp, door_b.
    ASSERT_EQ(hall->children().size(), 3u);
    EXPECT_EQ(hall->children()[0]->scene_id(), "door_a") << "a parent written later in the file works";
    EXPECT_EQ(hall->children()[1]->scene_id(), "hall/lamp") << "nested objects are children";
    EXPECT_EQ(hall->children()[1]->name(), "hall/lamp") << "the name defaults to the id";

    SceneObject* door_a = object("door_a");
    EXPECT_EQ(door_a->name(), "Door A");
    // The hall is moved to (1, 2, 3) and scaled by 2, yet the door keeps (4, 0, 2) as written:
    // linking the parent must not convert the position to world space or back.
    expect_vec3(door_a->transform().local_position(), 4, 0, 2, "the position is local to the parent");
    expect_vec3(door_a->transform().local_rotation().to_euler(), 0, 45, 0, "euler");
    auto* door = get<LoaderDoor>("door_a");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->locked, LoaderLock::UNLOCKED);
    EXPECT_EQ(door->code, 1234);
    EXPECT_FLOAT_EQ(door->speed, 2.5f);
    EXPECT_EQ(door->label, "east");
    EXPECT_TRUE(door->is_active_and_enabled()) << "create and enable hooks ran at the end of the load";

    SceneObject* door_b = object("door_b");
    EXPECT_FALSE(door_b->active_self());
    auto* jammed = get<LoaderDoor>("door_b");
    ASSERT_TRUE(jammed) << "an inactive object is still built";
    EXPECT_EQ(jammed->locked, LoaderLock::JAMMED) << "an enum by number";
    EXPECT_FALSE(jammed->enabled());
    EXPECT_EQ(jammed->code, 0) << "unset fields keep their defaults";
}

TEST_F(SceneLoaderTest, ReferencesAndBindingsResolveOnceEveryObjectExists) {
    // Everything the door refers to is written after it, so no reference could be resolved while
    // the door itself is being read. References have the form "id" or "id#Type", with an optional
    // index from 0 in brackets.
    int problems = load(R"({ "objects": [
        { "id": "door", "components": [ { "type": "LoaderDoor",
            "frame": "frame",
            "main_flap": "leaves#LoaderFlap[1]",
            "flaps": ["leaves#LoaderFlap", "leaves#LoaderSwingFlap", "leaves", null, "null"],
            "OnDenied": [ { "target": "hud#LoaderMessenger", "op": "Show", "arg": "It is locked" },
                          { "target": "leaves#LoaderSwingFlap", "op": "Open" },
                          { "target": "frame", "op": "SetActive", "arg": false } ] } ] },
        { "id": "frame" },
        { "id": "leaves", "components": [ { "type": "LoaderFlap" }, { "type": "LoaderSwingFlap" } ] },
        { "id": "hud", "components": [ { "type": "LoaderMessenger" } ] } ] })");
    EXPECT_EQ(problems, 0) << errors();
    auto* door = get<LoaderDoor>("door");
    ASSERT_TRUE(door);
    auto* plain = get<LoaderFlap>("leaves", 0);
    auto* swing = get<LoaderSwingFlap>("leaves");
    // The two flaps must be different objects, or the comparisons below would hold without proving
    // which one was picked.
    ASSERT_TRUE(plain && swing && plain != swing);

    EXPECT_EQ(door->frame.get(), object("frame"));
    EXPECT_EQ(door->main_flap.get(), swing) << "Type[1] is the second component of that type or a subtype";
    // Empty entries keep their places: both null and the string "null" give an empty reference
    // instead of shortening the list or being reported as an unknown object.
    ASSERT_EQ(door->flaps.size(), 5u);
    EXPECT_EQ(door->flaps[0].get(), plain);
    EXPECT_EQ(door->flaps[1].get(), swing);
    EXPECT_EQ(door->flaps[2].get(), plain) << "an object id where a component is wanted: its first of that type";
    EXPECT_EQ(door->flaps[3].get(), nullptr);
    EXPECT_EQ(door->flaps[4].get(), nullptr);
    EXPECT_TRUE(door->flap_at_create) << "references are set before any create hook runs";

    // Runs all three bindings: a text argument for the messenger, no argument for the flap, and a
    // bool for the built-in SetActive operation of an object.
    door->on_denied.invoke();
    EXPECT_EQ(get<LoaderMessenger>("hud")->shown, (std::vector<std::string>{"It is locked"}));
    EXPECT_EQ(swing->opened, 1);
    // Both flaps have "Open", since the subtype takes it from the base; the type named in the
    // target decides that only the second is opened.
    EXPECT_EQ(plain->opened, 0);
    EXPECT_FALSE(object("frame")->active_self());
}

struct BrokenCase {
    // May hold more than one entry, separated by commas, since it is pasted as it stands into the
    // "objects" array.
    const char* objects;   // entries written before the good object "hud"
    const char* expected;  // the one error line (or its start)
};
// GoogleTest finds this overload by the argument's type and uses it to show the parameter, so a
// failing row is named by its expected message instead of by its raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.expected; }

// The fixture is already a Test, so only the parameter interface is added to it.
class BrokenSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, OneLineNamesFileAndPathAndTheRestLoads) {
    // The broken entries go first, so their paths start at /objects/0, and "hud" goes last. Rows
    // that refer to "hud" therefore also refer forward, and the check on it proves that loading
    // went on past the fault.
    const std::string text = std::string(R"({ "objects": [ )") + GetParam().objects +
                             R"(, { "id": "hud", "components": [ { "type": "LoaderFlap" }, { "type": "LoaderMessenger" } ] } ] })";
    // The three checks work together: the returned count, the total of error lines and the one
    // expected text. A fault that also set off a second message, such as a failed reference after
    // a bad component, would break the first two.
    EXPECT_EQ(load(text, "broken.json"), 1) << errors();
    EXPECT_EQ(capture.count(LogLevel::Error), 1) << errors();
    EXPECT_EQ(capture.count(LogLevel::Error, GetParam().expected), 1) << errors();
    EXPECT_TRUE(get<LoaderFlap>("hud") && get<LoaderMessenger>("hud")) << "the rest of the scene loads";
}

// Indexes in the paths count from 0 and point at the entry that is refused. With two equal ids
// that is the later one, /objects/1. With a under b and b under a, the first link is accepted and
// the second refused, so the error stands at /objects/1/parent. A fault inside a prefab names the
// prefab's own file first and then the instances leading to it, innermost first: in the cycle row,
// loader_cycle_b.json, then loader_cycle_a.json, then broken.json.
INSTANTIATE_TEST_SUITE_P(
    Scene, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDor" } ] })",
                   "broken.json: /objects/0/components/0/type: unknown component type 'LoaderDor'"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "colour": 1 } ] })",
                   "broken.json: /objects/0/components/0/colour: LoaderDoor has no field 'colour'"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "code": "1234" } ] })",
                   "broken.json: /objects/0/components/0/code: expected an int, got a string"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "locked": "LOKED" } ] })",
                   "broken.json: /objects/0/components/0/locked: 'LOKED' is not a value of LoaderLock"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "locked": 7 } ] })",
                   "broken.json: /objects/0/components/0/locked: expected a name or number of LoaderLock, got 7"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "enabled": "no" } ] })",
                   "broken.json: /objects/0/components/0/enabled: expected true or false, got a string"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor",
                       "OnDenied": [ { "target": "hud#LoaderMessenger", "op": "Shout" } ] } ] })",
                   "broken.json: /objects/0/components/0/OnDenied/0/op: LoaderMessenger has no operation 'Shout'"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor",
                       "OnDenied": [ { "target": "hud#LoaderMessenger", "op": "Show", "arg": 3 } ] } ] })",
                   "broken.json: /objects/0/components/0/OnDenied/0/arg: operation 'Show' takes string, got 3"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "frame": "ghost" } ] })",
                   "broken.json: /objects/0/components/0/frame: no object 'ghost'"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "flaps": ["hud", "ghost#LoaderFlap"] } ] })",
                   "broken.json: /objects/0/components/0/flaps/1: no object 'ghost'"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "main_flap": "hud#LoaderFlap[1]" } ] })",
                   "broken.json: /objects/0/components/0/main_flap: 'hud' has no component LoaderFlap[1]"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "main_flap": "hud#LoaderMessenger" } ] })",
                   "broken.json: /objects/0/components/0/main_flap: 'hud#LoaderMessenger' is a LoaderMessenger, not a LoaderFlap"},
        BrokenCase{R"({ "id": "a", "components": [ { "type": "LoaderDoor", "frame": "hud#" } ] })",
                   "broken.json: /objects/0/components/0/frame: 'hud#' is not a reference"},
        BrokenCase{R"({ "id": "a", "parent": "ward_9" })", "broken.json: /objects/0/parent: unknown parent 'ward_9'"},
        BrokenCase{R"({ "id": "a", "colour": "red" })", "broken.json: /objects/0/colour: unknown key 'colour'"},
        BrokenCase{R"({ "name": "a" })", "broken.json: /objects/0: the object needs an \"id\""},
        BrokenCase{R"({ "id": "a", "position": [1, 2] })", "broken.json: /objects/0/position: expected [x, y, z], got [1,2]"},
        BrokenCase{R"({ "id": "a", "layer": 40 })", "broken.json: /objects/0/layer: expected a layer 0..31, got 40"},
        BrokenCase{R"({ "id": "a", "name": "A" }, { "id": "a" })", "broken.json: /objects/1/id: duplicate id 'a'"},
        BrokenCase{R"({ "id": "a", "parent": "b" }, { "id": "b", "parent": "a" })",
                   "broken.json: /objects/1/parent: parent 'a' would make 'b' its own ancestor"},
        BrokenCase{R"({ "id": "a", "children": [ { "id": "b", "parent": "hud" } ] })",
                   "broken.json: /objects/0/children/0/parent: an object written in \"children\" has that object as its parent"},
        // Prefab instances.
        BrokenCase{R"({ "prefab": "../prefabs/loader_pad", "id": "p" })",
                   "broken.json: /objects/0/prefab: '../prefabs/loader_pad' is not a prefab name"},
        BrokenCase{R"({ "prefab": "loader_nowhere", "id": "p" })", "broken.json: /objects/0/prefab: no prefab 'loader_nowhere'"},
        BrokenCase{R"({ "prefab": "loader_pad", "id": "p", "children": [] })",
                   "broken.json: /objects/0/children: unknown key 'children'"},
        BrokenCase{R"({ "prefab": "loader_pad", "id": "p", "overrides": { "lamps": { "active": false } } })",
                   "broken.json: /objects/0/overrides/lamps: prefab 'loader_pad' has no object 'lamps'"},
        BrokenCase{R"({ "prefab": "loader_pad", "id": "p",
                       "overrides": { "lamp": { "components": { "LoaderFlap": { "angle": 1 } } } } })",
                   "broken.json: /objects/0/overrides/lamp/components/LoaderFlap: 'lamp' has no component LoaderFlap to override"},
        BrokenCase{R"({ "prefab": "loader_pad", "id": "p",
                       "overrides": { "lamp": { "components": { "LoaderLamp": { "intensity": "x" } } } } })",
                   "broken.json: /objects/0/overrides/lamp/components/LoaderLamp/intensity: expected a number, got a string"},
        BrokenCase{R"({ "prefab": "loader_bad_field", "id": "p" })",
                   "loader_bad_field.json: /objects/0/components/0/intensity: expected a number, got a string "
                   "(instance at broken.json: /objects/0)"},
        BrokenCase{R"({ "prefab": "loader_two_roots", "id": "p" })",
                   "loader_two_roots.json: /objects: a prefab has exactly one root object"},
        BrokenCase{R"({ "prefab": "loader_cycle_a", "id": "c" })",
                   "loader_cycle_b.json: /objects/1/prefab: prefab 'loader_cycle_a' contains itself "
                   "(loader_cycle_a > loader_cycle_b > loader_cycle_a); the instance is skipped "
                   "(instance at loader_cycle_a.json: /objects/1, instance at broken.json: /objects/0)"}));

TEST_F(SceneLoaderTest, TheFirstOfTwoObjectsWithOneIdWinsAndACycleLeavesOneParentless) {
    // Two problems: the second "a", and the parent link that would close the loop between b and c.
    EXPECT_EQ(load(R"({ "objects": [ { "id": "a", "name": "first" }, { "id": "a", "name": "second" },
                                     { "id": "b", "parent": "c" }, { "id": "c", "parent": "b" } ] })"),
              2);
    EXPECT_EQ(object("a")->name(), "first");
    // The duplicate is not built, but both objects of the loop are: a, b and c remain.
    EXPECT_EQ(scene.live_object_count(), 3u);
    EXPECT_EQ(object("b")->parent(), object("c"));
    // Links are made in file order. b goes under c first; putting c under b would then make c its
    // own ancestor, so that link is dropped and c stays a root.
    EXPECT_EQ(object("c")->parent(), nullptr);
}

TEST_F(SceneLoaderTest, ASceneNameThatDiffersFromTheFileIsAWarning) {
    // The extension is left out of the comparison, so "Ward.json" stands for scene "Ward". The
    // warning counts as a problem in the result although no error is logged and the scene is built
    // as usual.
    EXPECT_EQ(load(R"({ "scene": "Other", "objects": [ { "id": "a" } ] })", "Ward.json"), 1);
    EXPECT_EQ(capture.count(LogLevel::Warning, "Ward.json: /scene: the file says scene 'Other', but its file name says 'Ward'"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error), 0) << errors();
    EXPECT_TRUE(object("a"));
}

TEST_F(SceneLoaderTest, AFileThatIsNotAScene) {
    struct Case {
        // -1 means that no JSON could be had, because the file is unreadable or the text is cut
        // short. Valid JSON of the wrong shape is an ordinary problem and counts as 1.
        int result;
        const char* expected;
        // Each row brings its own call, since the missing file has to go through load_scene_file
        // while the other rows pass their text directly.
        std::function<int()> load;
    };
    const Case cases[] = {
        {-1, "missing.json: cannot read the scene file",
         [&] { return load_scene_file(scene, data_dir / "scenes" / "missing.json", data_dir / "prefabs"); }},
        {-1, "cut.json: not JSON: parse error at line 1", [&] { return load(R"({ "objects": [ { "id": )", "cut.json"); }},
        {1, "list.json: expected {\"scene\": \"<name>\", \"objects\": [...]}", [&] { return load("[1, 2]", "list.json"); }},
    };
    for (const Case& c : cases) {
        // The sink gathers lines over the whole test, so without this the second row would count
        // the first row's error too.
        capture.clear();
        EXPECT_EQ(c.load(), c.result) << c.expected;
        EXPECT_EQ(capture.count(LogLevel::Error), 1) << errors();
        EXPECT_EQ(capture.count(LogLevel::Error, c.expected), 1) << errors();
    }
    // Checked once after all the rows: they share one scene, so an object left by any of them
    // would show here.
    EXPECT_EQ(scene.live_object_count(), 0u);
}

TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndKeepTheirReferencesToThemselves) {
    EXPECT_EQ(load_scene_file(scene, data_dir / "scenes" / "loader_pads.json", data_dir / "prefabs"), 0) << errors();

    // The root of an instance takes the instance's id, and every object below it gets that id as a
    // prefix: the prefab's "lamp" becomes "pad_1/lamp" in one instance and "pad_2/lamp" in the
    // other. This keeps ids unique when a prefab is used twice.
    SceneObject* pad_1 = object("pad_1");
    SceneObject* lamp_1 = object("pad_1/lamp");
    SceneObject* lamp_2 = object("pad_2/lamp");
    // The lines below use these pointers unchecked, so the test has to stop here if one is
    // missing.
    ASSERT_TRUE(pad_1 && lamp_1 && lamp_2 && object("pad_2") && object("pad_1/button"));
    EXPECT_EQ(pad_1->name(), "Pin Pad") << "the prefab root's name";
    EXPECT_EQ(object("pad_2")->name(), "Second Pad") << "the instance's name";
    EXPECT_EQ(lamp_1->name(), "lamp");
    EXPECT_EQ(pad_1->parent(), object("ward"));
    EXPECT_EQ(lamp_1->parent(), pad_1);
    expect_vec3(pad_1->transform().local_position(), 1, 1.5f, 6, "the instance's position");
    expect_vec3(lamp_1->transform().local_position(), 0, 1, 0, "the prefab's own position");
    EXPECT_EQ(pad_1->tag(), "Pad") << "\"\" overrides the root";

    // Overrides change their own instance only.
    EXPECT_FALSE(lamp_1->active_self());
    // The second pad comes from the same prefab, so it would show any override that had been
    // written into shared prefab data instead of into the first instance.
    EXPECT_TRUE(lamp_2->active_self());
    EXPECT_FLOAT_EQ(get<LoaderLamp>("pad_1/lamp")->intensity, 2);
    EXPECT_FLOAT_EQ(get<LoaderLamp>("pad_2/lamp")->intensity, 1);
    EXPECT_TRUE(get<LoaderMessenger>("pad_1/button")) << "add_components";
    EXPECT_FALSE(get<LoaderMessenger>("pad_2/button"));
    EXPECT_EQ(get<LoaderDoor>("pad_1")->code, 1111);
    EXPECT_EQ(get<LoaderDoor>("pad_2")->code, 2222) << "the root overridden by its own id";

    // References inside the prefab stay inside their instance; the scene reaches in by path.
    for (const char* pad : {"pad_1", "pad_2"}) {
        // The prefab writes its references with its own short ids. Each must resolve to the object
        // under the same prefix, so the two pads give different targets for the same text.
        const std::string id = pad;
        auto* door = get<LoaderDoor>(id);
        EXPECT_EQ(door->frame.get(), object(id + "/lamp")) << id;
        EXPECT_EQ(door->main_flap.get(), get<LoaderFlap>(id + "/button")) << id;
        EXPECT_EQ(get<LoaderLamp>(id + "/lamp")->owner.get(), object(id)) << id;
    }
    // The panel belongs to the scene, not to a pad, and needs the full prefixed id to refer to an
    // object inside an instance.
    auto* panel = get<LoaderLamp>("panel");
    EXPECT_EQ(panel->owner.get(), lamp_1);
    EXPECT_EQ(panel->door.get(), get<LoaderDoor>("pad_2"));

    // One event reaches both ways: the lamp of the same instance flashes, and a messenger outside
    // the prefab shows the text.
    get<LoaderDoor>("pad_1")->on_denied.invoke();
    EXPECT_EQ(get<LoaderLamp>("pad_1/lamp")->flashes, 1);
    EXPECT_EQ(get<LoaderLamp>("pad_2/lamp")->flashes, 0);
    EXPECT_EQ(get<LoaderMessenger>("hud")->shown, (std::vector<std::string>{"denied"})) << "a prefab reaches scene objects";
    get<LoaderDoor>("pad_2")->on_denied.invoke();
    EXPECT_EQ(get<LoaderLamp>("pad_2/lamp")->flashes, 0) << "an overridden event list replaces the prefab's";
    // The messenger keeps its earlier text, so the list grows from "denied" to "denied", "second":
    // the second pad ran only its own replaced bindings.
    EXPECT_EQ(get<LoaderMessenger>("hud")->shown, (std::vector<std::string>{"denied", "second"}));
}

TEST_F(SceneLoaderTest, NestedPrefabsApplyInnerOverridesThenOuterOnes) {
    // Both walls hold a pad, which holds a lamp. The override's key "pad/lamp" is a path from the
    // instance's root, so it reaches through the nested prefab without naming "w2".
    EXPECT_EQ(load(R"({ "objects": [
        { "id": "hud", "components": [ { "type": "LoaderMessenger" } ] },
        { "prefab": "loader_wall", "id": "w1" },
        { "prefab": "loader_wall", "id": "w2",
          "overrides": { "pad/lamp": { "components": { "LoaderLamp": { "intensity": 5 } } } } } ] })"),
              0)
        << errors();
    ASSERT_TRUE(object("w1/pad/lamp") && object("w2/pad/lamp"));
    EXPECT_EQ(object("w1/pad")->parent(), object("w1"));
    expect_vec3(object("w1/pad")->transform().local_position(), 0, 2, 0, "the nested instance's position");
    // Three values compete for the lamp: the pad's own, the 3 from the wall and the 5 from the
    // scene. Overrides are applied from the inside out, so the outermost one written wins; w1 has
    // none from the scene and keeps 3.
    EXPECT_FLOAT_EQ(get<LoaderLamp>("w1/pad/lamp")->intensity, 3) << "the wall's override of its pad";
    EXPECT_FLOAT_EQ(get<LoaderLamp>("w2/pad/lamp")->intensity, 5) << "the scene's override wins";
    // The wall's references must pass through two levels of prefix, so "w1" has to find
    // "w1/pad/lamp" and not the lamp of "w2".
    for (const char* wall : {"w1", "w2"}) {
        const std::string id = wall;
        auto* lamp = get<LoaderLamp>(id);
        EXPECT_EQ(lamp->owner.get(), object(id + "/pad/lamp")) << id;
        EXPECT_EQ(lamp->door.get(), get<LoaderDoor>(id + "/pad")) << id;
        EXPECT_EQ(get<LoaderDoor>(id + "/pad")->frame.get(), object(id + "/pad/lamp")) << id;
    }
}

TEST_F(SceneLoaderTest, PrefabsNestedMoreThanEightDeepAreRefused) {
    // loader_deep_0 holds loader_deep_1, which holds loader_deep_2, ...
    const TempDir temp;
    // Refers to the path held by temp, so temp has to stay alive until the load is over.
    const std::filesystem::path& dir = temp.path();
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the load reads them. Doubled braces give single ones in the output. The last
    // file names loader_deep_10, which is not written; the depth limit ends the load before that
    // could matter.
    for (int i = 0; i < 10; ++i)
        std::ofstream(dir / fmt::format("loader_deep_{}.json", i))
            << fmt::format(R"({{ "prefab": "loader_deep_{}", "objects": [ {{ "id": "level" }},
                              {{ "prefab": "loader_deep_{}", "id": "next", "parent": "level" }} ] }})",
                           i, i + 1);
    // Only the instance beyond the limit is refused, which makes one problem; the levels above it
    // are kept.
    EXPECT_EQ(load(R"({ "objects": [ { "prefab": "loader_deep_0", "id": "d" } ] })", "test.json", dir), 1);
    // Files 0 to 7 make eight levels. The ninth, loader_deep_8, is asked for by the second object
    // of file 7, so the error stands there.
    EXPECT_EQ(capture.count(LogLevel::Error, "loader_deep_7.json: /objects/1/prefab: prefabs nest more than 8 deep"), 1)
        << errors();
    std::string deepest = "d";
    // "d" is the root from file 0 and each "/next" goes one file deeper, so seven of them reach
    // the root from file 7. One more would be the refused level.
    for (int i = 1; i < 8; ++i) deepest += "/next";
    EXPECT_TRUE(object(deepest)) << "eight levels are built";
    EXPECT_FALSE(object(deepest + "/next"));
}

}  // namespace
}  // namespace nw::test

namespace nw::test {
namespace {

// A component with a field of its own called "type".
struct Typed : Component {
    NW_COMPONENT(Typed)
    std::string type = "plain";
};
// The default given here is the same as the member's initialiser, so a file without the field and
// a component created in code agree.
void Typed::describe(Describe<Typed>& d) { d.field("type", &Typed::type, std::string("plain")); }

TEST(SceneLoaderTypeField, AComponentNamedByComponentKeepsTypeForItsOwnField) {
    // This test has no fixture to register the types for it, so it does so before loading.
    register_platform_types();
    type_of<Typed>();
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("typed");
    // When an entry has the key "component", that key names the type and "type" is read as an
    // ordinary field. Without it, "type" names the component and is not also stored in the field,
    // which is why b keeps "plain" and does not become "Typed".
    int problems = load_scene_json(scene, R"({ "objects": [
        { "id": "a", "components": [ { "component": "Typed", "type": "fancy" } ] },
        { "id": "b", "components": [ { "type": "Typed" } ] } ] })",
                                   "typed.json", "");
    EXPECT_EQ(problems, 0) << ::testing::PrintToString(capture.texts(LogLevel::Error));
    // Neither object has a "name", so the name defaults to the id and looking it up by "a" works.
    EXPECT_EQ(scene.find("a")->get_component<Typed>()->type, "fancy");
    EXPECT_EQ(scene.find("b")->get_component<Typed>()->type, "plain");
}

}  // namespace
}  // namespace nw::test
