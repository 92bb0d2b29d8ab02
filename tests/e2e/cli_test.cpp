// The `nightward` command end to end: the built binary runs on small content folders under
// tests/data/cli/, with stdout, stderr and the exit code captured separately.

#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

using namespace nw::test;

// [SECTION] sim

TEST_F(Cli, SimPrintsTheSceneLogAndTheScriptedLinesInFrameOrder) {
    // Twenty frames at 10 per second are 2 s. With an interval of 0.5 s the clock would have time
    // for more than two ticks, so exactly two in the log also shows that its `count` of 2 stops
    // it.
    Outcome r = run({"sim", "--content", good, "--store", ":memory:", "--fps", "10", "--frames", "20", "--input",
                 yard_input});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The whole log is compared, so an extra line fails the test as surely as a missing one. The
    // script's two lines stand before tick 1, which falls on frame 5, and each tick is followed at
    // once by the lamp that its list calls.
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"script: the yard at night", "Lamp: called by the script",
                                                         "Clock: tick 1", "Lamp: tick heard", "Clock: tick 2",
                                                         "Lamp: tick heard"}));
    EXPECT_EQ(r.err, "");
}

// The length may be given as seconds or as frames. 0.7 s at 10 frames per second is 7 frames: the
// tick on frame 5 is inside the run, the one on frame 10 is not. With no input file the script's
// lines are absent too.
TEST_F(Cli, SimRunLengthAndSceneFollowTheArguments) {
    // At 10 frames per second the yard's clock ticks at 0.5 s and 1 s; 0.7 s covers only the first.
    Outcome short_run = run({"sim", "--content", good, "--store", ":memory:", "--fps", "10", "--seconds", "0.7"});
    EXPECT_EQ(short_run.exit_code, 0) << short_run.err;
    EXPECT_EQ(lines_of(short_run.out), (std::vector<std::string>{"Clock: tick 1", "Lamp: tick heard"}));

    // `--scene` starts another scene of the same build list. The clock of the yard must not be
    // heard here, which the comparison of the full output checks.
    Outcome cellar = run({"sim", "--content", good, "--store", ":memory:", "--scene", "Cellar", "--frames", "30"});
    EXPECT_EQ(cellar.exit_code, 0) << cellar.err;
    EXPECT_EQ(lines_of(cellar.out), (std::vector<std::string>{"Well: tick 1"}));
}

// The fixture's run() removes NIGHTWARD_CONTENT from the child's environment unless the test
// passes it, so the value given here is the one source of the folder. No scene is named either:
// the clock's line shows that the yard was started and not the cellar.
TEST_F(Cli, SimTakesTheContentFolderFromTheEnvironmentAndStartsBuildPositionZero) {
    Outcome r = run({"sim", "--store", ":memory:", "--fps", "10", "--frames", "20"}, {{"NIGHTWARD_CONTENT", good}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Clock: tick 2"), std::string::npos) << r.out;
}

// Both halves read the result from the file system: opening a store file creates it, even in a run
// of one frame. Passing NIGHTWARD_STORE here replaces the stand-by path that run() would otherwise
// set.
TEST_F(Cli, SimUsesThePlayersStoreUnlessOneIsGiven) {
    const fs::path store = tmp / "progress.db";
    Outcome by_default = run({"sim", "--content", good, "--frames", "1"}, {{"NIGHTWARD_STORE", store.string()}});
    EXPECT_EQ(by_default.exit_code, 0) << by_default.err;
    EXPECT_TRUE(fs::exists(store));

    // The variable and the option are given together and the option wins. The path from the
    // variable must not even be created.
    const fs::path unused = tmp / "unused.db";
    Outcome in_memory = run({"sim", "--content", good, "--frames", "1", "--store", ":memory:"},
                        {{"NIGHTWARD_STORE", unused.string()}});
    EXPECT_EQ(in_memory.exit_code, 0) << in_memory.err;
    EXPECT_FALSE(fs::exists(unused));
}

// The same content folder makes `check` exit 1. `sim` is more lenient: it reports what it could
// not load and plays the rest, and it gives up only when there is no scene to play.
TEST_F(Cli, SimCompletesDespiteSceneErrorsButNotWithoutASceneFile) {
    // Attic loads with two problems and still runs; Vault's file does not exist.
    Outcome attic = run({"sim", "--content", broken, "--store", ":memory:", "--scene", "Attic", "--frames", "3"});
    EXPECT_EQ(attic.exit_code, 0) << attic.err;
    // These are the same two problems that `check` names for Attic below: an unknown component and
    // a bad `count`.
    EXPECT_EQ(lines_of(attic.err).size(), 2u) << attic.err;

    Outcome vault = run({"sim", "--content", broken, "--store", ":memory:", "--scene", "Vault", "--frames", "3"});
    // The code is 1 and not 2: the scene's name is accepted as an argument, and the run fails
    // later, when its file is to be read. The scene name refused in BadArgumentsExitTwoWithOneLine
    // gives 2.
    EXPECT_EQ(vault.exit_code, 1);
    EXPECT_NE(vault.err.find("Vault.json"), std::string::npos) << vault.err;
}

// One run covers the whole snapshot format: the frame's header, each object's place and flags, and
// each component's settings and run-time state. The three frames are chosen around the script's
// events: before the crate is destroyed, after it, and after the clock has finished.
TEST_F(Cli, SimWritesOneSnapshotPerRequestedFrameWithObjectsAndFields) {
    const fs::path out = tmp / "snapshots.json";
    // The frames are asked for as 20, 0, 5 and come back in frame order, which the indexes below
    // rely on. Frame 20 is valid in a run of 20 frames: the range goes from 0, the state before
    // the first step, to the run's length inclusive.
    Outcome r = run({"sim", "--content", good, "--store", ":memory:", "--fps", "10", "--frames", "20", "--input",
                 yard_input, "--snapshot", "20,0,5", "--snapshot-out", out.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json doc = read_json(out);
    ASSERT_TRUE(doc.is_object()) << "not JSON";
    // On a json that is not const, a missing key yields null, whose size is 0. A file without
    // "snapshots" therefore stops at the next assertion, before an element is read.
    const json& snaps = doc["snapshots"];
    ASSERT_EQ(snaps.size(), 3u);

    // Finds the first object of that name and returns a pointer into `doc`, or null when there is
    // none. The pointers stay good because `doc` is not changed after this. Absence is a result
    // the test uses, for the crate.
    auto object = [](const json& snap, const std::string& name) -> const json* {
        for (const json& o : snap["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    };
    // The same search among an object's components, by type name. If an object carried two
    // components of one type, the first would be returned.
    auto component = [](const json& o, const std::string& type) -> const json* {
        for (const json& c : o["components"])
            if (c["type"] == type) return &c;
        return nullptr;
    };

    // Frame 0 shows the scene as loaded, so the crate that the script destroys at frame 2 is still
    // there.
    const json& first = snaps[0];
    EXPECT_EQ(first["frame"], 0);
    EXPECT_EQ(first["scene"], "Yard");
    EXPECT_EQ(first["time_scale"], 1.0);
    EXPECT_NE(object(first, "Crate"), nullptr);

    const json& middle = snaps[1];
    EXPECT_EQ(middle["frame"], 5);
    // Five frames of 0.1 s make 0.5 s. The tolerance allows for the rounding of summed steps. With
    // the time scale at 1, scaled and unscaled time must agree.
    EXPECT_NEAR(middle["time"].get<double>(), 0.5, 1e-6);
    EXPECT_NEAR(middle["unscaled_time"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(object(middle, "Crate"), nullptr) << "destroyed at frame 2 by the script";

    const json& last = snaps[2];
    EXPECT_EQ(last["frame"], 20);
    const json* clock = object(last, "Clock");
    const json* hand = object(last, "Hand");
    const json* lamp = object(last, "Lamp");
    // The pointers are dereferenced from here on, so a null has to end the test at this line.
    ASSERT_TRUE(clock && hand && lamp);
    EXPECT_EQ(clock->at("id"), "clock");
    EXPECT_TRUE(clock->at("parent").is_null());
    // Parents are named by `instance_id`, the number given to the running object, and not by the
    // `id` text written in the content. A root object such as the clock has null for its parent.
    EXPECT_EQ(hand->at("parent"), clock->at("instance_id"));
    // World values: the clock is turned 90 degrees about y, which leaves the hand's offset
    // straight down as it is and turns the hand with it.
    auto expect_near = [](const json& got, std::array<double, 3> want, const char* what) {
        // An ASSERT inside a lambda leaves the lambda and not the test. It guards the indexing
        // below it; the checks after the call still run.
        ASSERT_TRUE(got.is_array() && got.size() == 3) << what << ": " << got;
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i].get<double>(), want[i], 1e-4) << what << "[" << i << "]";
    };
    expect_near(hand->at("position"), {1, 1, 3}, "hand position");
    expect_near(hand->at("rotation"), {0, 90, 0}, "hand rotation");
    // An object of a prefab instance: its id within the instance, its place below the instance's.
    const json* lantern = object(last, "Lantern");
    const json* flame = object(last, "Flame");
    ASSERT_TRUE(lantern && flame);
    EXPECT_EQ(lantern->at("id"), "porch");
    EXPECT_EQ(flame->at("id"), "porch/flame");
    EXPECT_EQ(flame->at("parent"), lantern->at("instance_id"));
    expect_near(flame->at("position"), {4, 0.5, 0}, "flame position");
    EXPECT_EQ(lamp->at("tag"), "Light");
    EXPECT_EQ(lamp->at("layer"), 3);
    EXPECT_EQ(lamp->at("active"), false) << "the clock's OnDone list switched it off";
    EXPECT_EQ(lamp->at("active_in_hierarchy"), false);

    // The clock's settings and its progress come from one component but land in two places:
    // `fields` holds what the content can set, `state` what the run has changed.
    const json* ticker = component(*clock, "Ticker");
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(ticker->at("enabled"), true);
    EXPECT_TRUE(ticker->at("instance_id").is_number_integer());
    // Exact comparison works here because 0.5 has an exact binary form.
    EXPECT_EQ(ticker->at("fields")["interval"], 0.5);
    EXPECT_EQ(ticker->at("fields")["count"], 2);
    EXPECT_EQ(ticker->at("fields")["OnTick"].size(), 1u);
    EXPECT_FALSE(ticker->at("fields").contains("ticks")) << "run-time state is kept apart from settings";
    // The braces build the object {"ticks": 2}, since nlohmann reads a list of pairs that start
    // with a string as an object. The parentheses around them keep the comma from splitting the
    // macro's arguments. Comparing the whole object also rejects further entries.
    EXPECT_EQ(ticker->at("state"), (json{{"ticks", 2}}));
    // At frame 0 the count is still 0, so the 2 above was reached by running and was not loaded
    // from the content.
    EXPECT_EQ(component(*object(first, "Clock"), "Ticker")->at("state")["ticks"], 0);

    const json* log = component(*lamp, "DebugLog");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->at("fields"), (json{{"prefix", "Lamp: "}}));
    // A component with nothing to record still writes `state`, as an empty object. A reader can
    // use the key without testing for it.
    EXPECT_EQ(log->at("state"), json::object());
}

// [SECTION] check

TEST_F(Cli, CheckNamesEveryProblemAndExitsOne) {
    // The total is the sum of the lines checked below: two for Attic and one each for Vault, the
    // lamp, the chair and the stuck clip make 6. Vault counts as one of the two scenes although
    // its file cannot be read.
    Outcome r = run({"check", "--content", broken});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"check: 2 scenes, 6 problems, 0 warnings"}));
    const std::vector<std::string> errors = lines_of(r.err);
    EXPECT_EQ(errors.size(), 6u) << r.err;
    // Both parts must be found on one line. Otherwise the path of one problem and the reason of
    // another could satisfy a check together.
    auto has = [&](const std::string& a, const std::string& b) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("Attic.json: /objects/0/components/0", "NoSuchComponent")) << r.err;
    EXPECT_TRUE(has("Attic.json: /objects/1/components/0/count", "")) << r.err;
    EXPECT_TRUE(has("Vault.json", "")) << r.err;
    EXPECT_TRUE(has("Lamp.json", "not JSON")) << r.err;
    // A prefab that parses is still loaded, so its contents are checked too.
    EXPECT_TRUE(has("Chair.json: /objects/0/components/0", "Rocking")) << r.err;
    // Asset files are checked even when no scene uses them.
    EXPECT_TRUE(has("stuck.json: /tracks/0/keys/1", "")) << r.err;
}

// The counterpart of the broken folder: sound content must give no line at all on stderr, so a
// check that starts to report something new about ordinary content shows up here.
TEST_F(Cli, CheckOnSoundContentExitsZero) {
    Outcome r = run({"check", "--content", good});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"check: 2 scenes, 0 problems, 0 warnings"}));
    EXPECT_EQ(r.err, "");
}

// [SECTION] describe

TEST_F(Cli, DescribeListsATypesFieldsAndOperationsWithInheritedOnesMarked) {
    Outcome r = run({"describe", "DebugLog"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    // Looks for the text anywhere in a line, so indentation and whatever follows the text are left
    // open.
    auto has_line = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has_line("DebugLog (component, base Component)")) << r.out;
    EXPECT_TRUE(has_line("prefix: string = \"\"")) << r.out;
    EXPECT_TRUE(has_line("Log(string)  bindable")) << r.out;
    EXPECT_TRUE(has_line("LogWarning(string)  bindable")) << r.out;
    EXPECT_TRUE(has_line("enabled(bool)  bindable  [inherited from Component]")) << r.out;
    // Naming a type limits the list to it. Without a name the command covers all types, as the
    // next test uses it.
    EXPECT_FALSE(has_line("Ticker")) << "only the type asked for";
}

// The JSON form serves tools, so this test pins key names and value types where the previous one
// pins readable text.
TEST_F(Cli, DescribeJsonGivesEveryTypeWithFieldsOpsAndState) {
    Outcome r = run({"describe", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Parsing is told not to throw. Bad output gives a discarded value, which the next assertion
    // reports together with the text that was printed.
    json doc = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << r.out;
    // Types are looked up by name, so their order in the output is free. The presence check has to
    // come before the first lookup, since `operator[]` on a map adds an empty entry for a name it
    // lacks.
    std::map<std::string, json> types;
    for (const json& t : doc["types"]) types[t["name"]] = t;
    ASSERT_TRUE(types.contains("DebugLog") && types.contains("Ticker") && types.contains("SceneObject"));

    const json& log = types["DebugLog"];
    EXPECT_EQ(log["kind"], "component");
    EXPECT_EQ(log["base"], "Component");
    EXPECT_EQ(log["creatable"], true);
    // The whole list is compared: another field on the type, or another key in the field's entry,
    // fails here. The order of keys within an entry does not matter to the comparison. A null
    // `inherited_from` marks a field of the type's own.
    EXPECT_EQ(log["fields"], json::parse(R"([{"name": "prefix", "type": "string", "default": "", "state": false,
                                             "inherited_from": null}])"));
    // Operations are indexed by name for the same reason as the types. The list holds inherited
    // ones as well, which is why `enabled` can be found under DebugLog.
    json ops = json::object();
    for (const json& op : log["ops"]) ops[op["name"].get<std::string>()] = op;
    EXPECT_EQ(ops["Log"]["args"], json::array({"string"}));
    EXPECT_EQ(ops["Log"]["reach"], "bindable");
    EXPECT_TRUE(ops["Log"]["inherited_from"].is_null());
    EXPECT_EQ(ops["enabled"]["inherited_from"], "Component");

    json ticker_fields = json::object();
    for (const json& f : types["Ticker"]["fields"]) ticker_fields[f["name"].get<std::string>()] = f;
    // This flag agrees with the snapshot format: `ticks` is marked as state and appears under
    // `state` there, `interval` is not and appears under `fields`.
    EXPECT_EQ(ticker_fields["ticks"]["state"], true);
    EXPECT_EQ(ticker_fields["interval"]["state"], false);
    // This is the type's default. The yard's clock sets 0.5 for itself, which must not show here.
    EXPECT_EQ(ticker_fields["interval"]["default"], 1.0);
    EXPECT_EQ(ticker_fields["OnTick"]["type"], "EventList");
    EXPECT_EQ(types["SceneObject"]["kind"], "object");
}

// [SECTION] arguments

TEST_F(Cli, HelpPrintsUsageAndExitsZero) {
    // The first element spells out its type so that the compiler can deduce the list's; the braces
    // after it are then converted to the same vector. None of these commands gets a content
    // folder, so help has to be printed before one is looked for.
    for (std::vector<std::string> args : {std::vector<std::string>{"--help"}, {"sim", "--help"}, {"check", "--help"},
                                          {"describe", "--help"}}) {
        Outcome r = run(args);
        EXPECT_EQ(r.exit_code, 0) << args.front();
        EXPECT_NE(r.out.find("Usage:"), std::string::npos) << r.out;
    }
    EXPECT_NE(run({"sim", "--help"}).out.find("--snapshot-out"), std::string::npos);
}

// One row of the table below. `what` appears only in failure messages. `args` is everything after
// the program's name, so an empty list runs the bare command.
struct BadArguments {
    const char* what;
    std::vector<std::string> args;
    const char* says;  // part of the one error line
};

TEST_F(Cli, BadArgumentsExitTwoWithOneLine) {
    // Two ways for an input file to be unusable: this path is not created in the fresh temporary
    // folder, while the next names a file of the test data whose content does not parse.
    const std::string missing = (tmp / "missing.json").string();
    const std::string not_json = (data_dir / "inputs" / "not_json.json").string();
    // Rows about options use the sound folder, so the refusal cannot come from the content. The
    // snapshot row asks for frame 11 of a run of 10, the first one past the end. The two folder
    // rows differ as well: one folder does not exist, the other exists but has no build list. No
    // row passes `--store`, which the check after the loop depends on.
    const std::vector<BadArguments> cases = {
        {"no subcommand", {}, "subcommand"},
        {"unknown subcommand option", {"sim", "--bogus"}, "--bogus"},
        {"missing input file", {"sim", "--content", good, "--input", missing}, "missing.json"},
        {"input that is not JSON", {"sim", "--content", good, "--input", not_json}, "not_json.json"},
        {"scene not in the build list", {"sim", "--content", good, "--scene", "Attic"}, "Attic"},
        {"negative frames", {"sim", "--content", good, "--frames", "-5"}, "--frames"},
        {"frames not a number", {"sim", "--content", good, "--frames", "ten"}, "--frames"},
        {"both frames and seconds", {"sim", "--content", good, "--frames", "5", "--seconds", "1"}, "--seconds"},
        {"negative seconds", {"sim", "--content", good, "--seconds", "-1"}, "--seconds"},
        {"zero fps", {"sim", "--content", good, "--fps", "0"}, "--fps"},
        {"fps not a number", {"sim", "--content", good, "--fps", "fast"}, "--fps"},
        {"negative seed", {"sim", "--content", good, "--seed", "-1"}, "--seed"},
        {"snapshot without a file", {"sim", "--content", good, "--snapshot", "3"}, "--snapshot-out"},
        {"snapshot after the run", {"sim", "--content", good, "--frames", "10", "--snapshot", "11", "--snapshot-out",
                                    (tmp / "s.json").string()}, "11"},
        {"content folder missing", {"check", "--content", (tmp / "nowhere").string()}, "nowhere"},
        {"content without a build list", {"sim", "--content", tmp.string()}, "build"},
        {"unknown type", {"describe", "NoSuchType"}, "NoSuchType"},
        {"unknown describe option", {"describe", "--xml"}, "--xml"},
    };
    for (const BadArguments& c : cases) {
        // Adds the row's name to each failure reported within this turn of the loop.
        SCOPED_TRACE(c.what);
        Outcome r = run(c.args);
        // 2 stands for a command that was refused, against 1 for a run or check that started and
        // found something wrong.
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = lines_of(r.err);
        // This must hold before `lines[0]` is read. A failure here leaves the whole test, so the
        // rows after it are not tried.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
    // run() points NIGHTWARD_STORE at this file when a test sets nothing else. All rows share the
    // one temporary folder, so a single look after the loop covers them together.
    EXPECT_FALSE(fs::exists(tmp / "unexpected-store.db")) << "a refused run opens no store";
}

}  // namespace

// [SECTION] the shipped demo

namespace {

// The demo content the README's run command plays: it must stay clean and keep showing the
// engine at work (routines, bindings, a falling body, a trigger, an agent, a clip).
TEST_F(Cli, TheShippedDemoChecksCleanAndShowsItsEvents) {
    // Scene and warning counts are left open so that the demo content can grow. What is fixed is
    // the exit code, the kind of each line and the number of problems.
    Outcome check = run({"check", "--content", NW_CONTENT_DIR});
    EXPECT_EQ(check.exit_code, 0) << check.err;
    // Warnings (the corridor's leaves have no solid colliders) are allowed; problems are not.
    for (const std::string& line : lines_of(check.err)) EXPECT_TRUE(line.starts_with("warning: ")) << line;
    // The comma and space in front are needed: a bare "0 problems" would also be found in "10
    // problems".
    EXPECT_NE(check.out.find(", 0 problems, "), std::string::npos) << check.out;

    const std::string input = std::string(NW_CONTENT_DIR) + "/input/demo.json";
    Outcome sim = run({"sim", "--content", NW_CONTENT_DIR, "--scene", "Demo", "--input", input, "--seconds", "12", "--store",
                       ":memory:"});
    EXPECT_EQ(sim.exit_code, 0);
    EXPECT_EQ(sim.err, "") << "the demo logs no warning or error";
    const auto lines = lines_of(sim.out);
    // Gives the position of the first line equal to the text, or -1 when there is none.
    auto index_of = [&](const std::string& line) {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    };
    // Presence has to be checked before order: a missing line has position -1, which would count
    // as earlier than everything in the comparisons below.
    for (const char* expected : {"Crate: hit Floor", "Archway: Walker entered", "Archway: Walker left",
                                 "Clock Tower: tick 4", "Bell: the clock has stopped",
                                 "Bell: someone pressed the lamp button", "Lantern: the cell door will not open",
                                 "Lantern: a lock clicks somewhere", "Lantern: the cell door opens"})
        EXPECT_NE(index_of(expected), -1) << expected << "\n" << sim.out;
    // Only these two pairs have a fixed order. The other events come from independent parts of the
    // scene and may move against each other.
    EXPECT_LT(index_of("Archway: Walker entered"), index_of("Archway: Walker left"));
    EXPECT_LT(index_of("Lantern: the cell door will not open"), index_of("Lantern: the cell door opens"));

    // The scripted click changed the HUD's message: the snapshot's screen shows it.
    const std::string snap = (tmp / "demo.json").string();
    // A second run of the same script, since snapshots were not taken in the first. The in-memory
    // store makes it start as fresh as the first did. It ends at frame 330, which is also the last
    // snapshot.
    Outcome shot = run({"sim", "--content", NW_CONTENT_DIR, "--scene", "Demo", "--input", input, "--frames", "330",
                        "--store", ":memory:", "--snapshot", "82,300,330", "--snapshot-out", snap});
    ASSERT_EQ(shot.exit_code, 0) << shot.err;
    json doc = read_json(snap);
    ASSERT_FALSE(doc.is_discarded());
    // True when one of the texts on the screen equals the given one in full.
    auto shows = [](const json& snapshot, const std::string& text) {
        for (const json& t : snapshot["screen"]["texts"])
            if (t["text"] == text) return true;
        return false;
    };
    // The player walked up to the locked cell door, looked at it and pressed use.
    EXPECT_TRUE(shows(doc["snapshots"][0], "The cell door is locked."));
    // The old message at frame 300 and the new one at 330 place the effect of the click between
    // those two frames.
    EXPECT_TRUE(shows(doc["snapshots"][1], "The ward is dark."));
    EXPECT_TRUE(shows(doc["snapshots"][2], "The lamp flickers on."));
}

}  // namespace

namespace {

// The corridor of doors: a visitor walks through; the doors' lists fire in their order.
TEST_F(Cli, TheCorridorDemoFiresTheDoorListsInOrder) {
    // The visitor's walk is scripted in this file. The run must be long enough for the whole walk,
    // so a change to the script may need a change to the 28 s below.
    const std::string input = std::string(NW_CONTENT_DIR) + "/input/corridor.json";
    Outcome sim = run({"sim", "--content", NW_CONTENT_DIR, "--scene", "Corridor", "--input", input, "--seconds", "28",
                       "--store", ":memory:"});
    EXPECT_EQ(sim.exit_code, 0);
    EXPECT_EQ(sim.err, "") << "the corridor logs no warning or error";
    // Each line must come after the one before it.
    const std::vector<std::string> expected = {
        "Door A: opened for the first time", "Door A: leaf starts opening", "Door A: leaf is open",
        "Door A: leaf starts closing",       "Door A: leaf is closed",      "Door B: opened for the first time",
        "Door B: leaf starts closing",       "Door C: it is locked",        "Door C: unlocked",
        "Door C: opened for the first time", "Door D: left starts opening", "Door D: right starts opening",
        "Door D: left is open",              "Door D: right is closed"};
    const auto lines = lines_of(sim.out);
    // `at` is carried from one search to the next, so each line is looked for from the previous
    // match onwards and other lines may lie between. The search begins on the matched line itself,
    // so neighbouring entries of the table have to differ.
    auto at = lines.begin();
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        // Once a line is not found, `at` is at the end and the later searches would fail too.
        // Stopping here names the first one that is wrong.
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << line << "\n" << sim.out;
    }
}

}  // namespace

namespace {

// The archive: a note gives the random PIN (known for a fixed seed), the wall pad takes it, the
// vault door opens, the red card opens the records door, K saves; a second run on the same
// store restores the solved pad, the taken card and the open door through the load lists.
TEST_F(Cli, TheArchiveDemoSolvesItsPuzzlesAndRestoresThemFromTheStore) {
    const std::string input = std::string(NW_CONTENT_DIR) + "/input/archive.json";
    // A file is used and not `:memory:`, because the second run is another process and must find
    // what the first one saved.
    const std::string store = (tmp / "archive.db").string();
    const std::string snap = (tmp / "archive.json").string();
    // The seed belongs to the input file: the script types a fixed PIN, which is right only for
    // the code that seed 7 draws.
    Outcome first = run({"sim", "--content", NW_CONTENT_DIR, "--scene", "Archive", "--input", input, "--frames", "1020",
                         "--seed", "7", "--store", store, "--snapshot", "90,300,500", "--snapshot-out", snap});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(first.err, "") << "the archive logs no warning or error";
    // The order is that of the log. The vault door unlocks and opens before the pad reports
    // success, and the records door reads the card before the pick-up is logged.
    const std::vector<std::string> solved = {
        "Archive: the pad buzzes: wrong PIN",       "Archive: the vault door unlocks",
        "Archive: the vault door opens for the first time", "Archive: the pad chimes: PIN accepted",
        "Archive: the records door reads the card", "Archive: picked up the red key card",
        "Archive: the records door opens for the first time"};
    const auto lines = lines_of(first.out);
    auto at = lines.begin();
    for (const std::string& line : solved) {
        at = std::find(at, lines.end(), line);
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << line << "\n" << first.out;
    }

    json doc = read_json(snap);
    ASSERT_FALSE(doc.is_discarded());
    auto texts = [](const json& snapshot) {
        std::vector<std::string> out;
        for (const json& t : snapshot["screen"]["texts"]) out.push_back(t["text"]);
        return out;
    };
    auto shows = [&](const json& snapshot, const std::string& text) {
        // The list is kept in a variable because both iterators must come from the same vector;
        // two calls to `texts` would give two.
        const auto all = texts(snapshot);
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    // The note gives three of the four digits and leaves a gap for the last: of 5086 it shows 5, 0
    // and 8.
    EXPECT_TRUE(shows(doc["snapshots"][0], "Someone scribbled a code:\n5 0 8  _")) << "seed 7 draws 5086";
    EXPECT_TRUE(shows(doc["snapshots"][1], "Wrong PIN. Tries left: 2"));
    EXPECT_TRUE(shows(doc["snapshots"][2], "Access granted"));

    const std::string snap2 = (tmp / "archive-again.json").string();
    // No input file this time, and another seed. Nobody plays, so whatever is solved after these
    // 30 frames was restored from the store and not earned again.
    Outcome again = run({"sim", "--content", NW_CONTENT_DIR, "--scene", "Archive", "--frames", "30", "--seed", "8",
                         "--store", store, "--snapshot", "30", "--snapshot-out", snap2});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(again.err, "");
    for (const char* line : {"Archive: the vault door was left open", "Archive: the records door remembers the card",
                             "Archive: the vault pad is already solved", "Archive: the red card was taken before"})
        EXPECT_NE(again.out.find(line), std::string::npos) << line << "\n" << again.out;
    // In the first run both doors logged that they opened for the first time. Looking for the
    // shared words covers both.
    EXPECT_EQ(again.out.find("first time"), std::string::npos) << "restoring fires none of the doors' own lists";

    json restored = read_json(snap2);
    ASSERT_FALSE(restored.is_discarded());
    // Indexes the objects by their content id. Objects without a text id are left out, and of two
    // with the same id the later one stays.
    std::map<std::string, json> by_id;
    for (const json& o : restored["snapshots"][0]["objects"])
        if (o.contains("id") && o["id"].is_string()) by_id[o["id"]] = o;
    // Returns a copy of one setting. An unknown object or component gives null, which then differs
    // from the expected value and fails the check. The name itself must be a field that the
    // component has, since reading a const json does not add a missing key.
    auto field = [&](const std::string& id, const std::string& type, const std::string& name) {
        for (const json& c : by_id[id]["components"])
            if (c["type"] == type) return c["fields"][name];
        return json();
    };
    // The two doors are restored differently. The vault door comes back open as well as unlocked;
    // the card door comes back unlocked but closed.
    EXPECT_EQ(field("vault_door", "DoorMain", "door_state"), "OPENED");
    EXPECT_EQ(field("vault_door", "DoorMain", "locked"), "UNLOCKED");
    EXPECT_EQ(field("card_door", "DoorMain", "locked"), "UNLOCKED");
    EXPECT_EQ(field("card_door", "DoorMain", "door_state"), "CLOSED");
    EXPECT_EQ(by_id["red_card"]["active"], false);
    // Green at full strength, as red, green, blue and alpha. Zeros and ones are exact, so no
    // tolerance is needed.
    EXPECT_EQ(field("vault_pad/lamp", "Light", "color"), json::array({0.0, 1.0, 0.0, 1.0}));
}

}  // namespace

namespace {

// The level corner: night and rain, the headlight after 10 s, the street lamp flickering only
// once the hat-man figure has walked under it, three counted gates filling the progress bar,
// and the settings panel's medium button and music slider.
TEST_F(Cli, TheCornerDemoSetsTheNightFlickersWithTheFigureAndCountsItsGates) {
    const std::string input = std::string(NW_CONTENT_DIR) + "/input/corner.json";
    const std::string snap = (tmp / "corner.json").string();
    // At 60 frames per second 14 s are 840 frames, so the second snapshot is the end of the run
    // and the first, at 150, is 2.5 s in.
    Outcome sim = run({"sim", "--content", NW_CONTENT_DIR, "--scene", "Corner", "--input", input, "--seconds", "14",
                       "--store", ":memory:", "--snapshot", "150,840", "--snapshot-out", snap});
    ASSERT_EQ(sim.exit_code, 0) << sim.err;
    EXPECT_EQ(sim.err, "") << "the corner logs no warning or error";
    // The headlight comes on after 10 s and stands last, so the figure's walk and all three gates
    // have to be over by then.
    const std::vector<std::string> expected = {
        "Corner: the figure walks to the lamp", "Corner: the first gate is passed", "Corner: the second gate is passed",
        "Corner: the third gate is passed",     "Corner: every gate is passed",     "Corner: the truck's headlight comes on"};
    const auto lines = lines_of(sim.out);
    auto at = lines.begin();
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << line << "\n" << sim.out;
    }

    json doc = read_json(snap);
    ASSERT_FALSE(doc.is_discarded());
    // Takes the snapshot as an argument because the test compares the same fields at two moments.
    // Null means that the object or component was not found.
    auto field = [&](const json& snapshot, const std::string& id, const std::string& type, const std::string& name) {
        for (const json& o : snapshot["objects"])
            if (o.value("id", "") == id)
                for (const json& c : o["components"])
                    if (c["type"] == type) return c["fields"][name];
        return json();
    };
    auto shows = [](const json& snapshot, const std::string& text) {
        for (const json& t : snapshot["screen"]["texts"])
            if (t["text"] == text) return true;
        return false;
    };
    const json& early = doc["snapshots"][0];  // 2.5 s: medium clicked, the figure still far off
    const json& late = doc["snapshots"][1];   // 14 s
    const json grey = json::array({0.458, 0.458, 0.458, 1.0});
    // Compares number by number, because 0.458 has no exact binary form and may differ in its far
    // decimals after passing through a float. If field() found nothing, indexing the null throws,
    // so a wrong id cannot pass as "not grey" in the check on the low button.
    auto near = [](const json& a, const json& b) {
        for (size_t i = 0; i < b.size(); ++i)
            if (std::abs(a[i].get<double>() - b[i].get<double>()) > 1e-6) return false;
        return true;
    };
    EXPECT_TRUE(near(field(early, "settings/medium", "Image", "color"), grey));
    // The low button is the contrast: grey marks the chosen quality and must not be on both.
    EXPECT_FALSE(near(field(early, "settings/low", "Image", "color"), grey));
    EXPECT_EQ(field(early, "street_lamp", "Light", "intensity"), 2.0) << "its own brightness while the figure is away";
    EXPECT_TRUE(shows(early, "0"));
    // A null would also differ from 2.0. The check on the early snapshot, with the same id and
    // type, shows that the lamp is found by these names.
    EXPECT_NE(field(late, "street_lamp", "Light", "intensity"), 2.0) << "flickering with the figure below";
    // 0.3 held as a float is off by about 0.00000001, well within the tolerance.
    EXPECT_NEAR(field(late, "music", "AudioSource", "volume").get<double>(), 0.3, 1e-6);
    // The progress text read "0" in the early snapshot. With three of three gates counted it must
    // stand at 100.
    EXPECT_TRUE(shows(late, "100"));
    EXPECT_TRUE(shows(late, "All gates passed"));
}

}  // namespace
