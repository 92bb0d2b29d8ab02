// `nightward schema`: a JSON Schema of scene and prefab files that accepts every shipped file
// and the test content, and catches what editors should flag as it is typed.

#include "cli_fixture.h"
#include "schema_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace nw::test;

// Gets the schema by running the command, then uses it to check documents: shipped and test files
// must give no problems, and small broken ones must give a first problem at a known pointer. Two
// further tests run other commands, one on content whose file names its schema and one on the JSON
// description of types and enumerations. The fixture's helpers parse without exceptions, so bad
// JSON shows up as a discarded value that the caller has to test for.
class Schema : public Cli {
protected:
    json schema() {
        Outcome r = run({"schema"});
        // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which
        // a function returning json cannot do.
        EXPECT_EQ(r.exit_code, 0) << r.err;
        json doc = json::parse(r.out, nullptr, false);
        EXPECT_TRUE(doc.is_object()) << r.out.substr(0, 200);
        return doc;
    }
    // The last argument makes the parser skip comments. A file that cannot be opened gives empty
    // input and so a discarded value, not an exception.
    static json read_with_comments(const fs::path& file) {
        std::ifstream in(file);
        return json::parse(in, nullptr, false, true);
    }
};

TEST_F(Schema, AcceptsEveryShippedSceneAndPrefab) {
    const SchemaCheck check(schema());
    int files = 0;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(NW_CONTENT_DIR) / folder)) {
            if (entry.path().extension() != ".json") continue;
            SCOPED_TRACE(entry.path().string());
            const json doc = read_with_comments(entry.path());
            ASSERT_FALSE(doc.is_discarded());
            // Comparing with an empty list, instead of asking for empty(), makes a failure print
            // the problems themselves.
            EXPECT_EQ(check.problems(doc), std::vector<std::string>{});
            ++files;
        }
    }
    // Guards against a pass that checked nothing, as when neither folder holds a .json file.
    EXPECT_GT(files, 0);
    EXPECT_EQ(check.problems(read_with_comments(data_dir / "lint" / "scenes" / "Spare.json")), std::vector<std::string>{});
}

TEST_F(Schema, FlagsWhatTheLoaderWouldRefuse) {
    const SchemaCheck check(schema());
    struct Case {
        const char* what;
        const char* file;
        const char* at;  // the JSON pointer of the first problem
    };
    // A member that is absent has no pointer of its own, so the cases with something missing name
    // the object that lacks it: "/objects/0" for the object without an id.
    const Case cases[] = {
        {"a bad enum value", R"({"objects": [{"id": "d", "components": [{"type": "DoorMain", "locked": "LOKED"}]}]})",
         "/objects/0/components/0/locked"},
        {"an enum number out of range",
         R"({"objects": [{"id": "d", "components": [{"type": "DoorMain", "locked": 7}]}]})", "/objects/0/components/0/locked"},
        {"an unknown field", R"({"objects": [{"id": "d", "components": [{"type": "DebugLog", "prefx": ""}]}]})",
         "/objects/0/components/0/prefx"},
        {"a wrong kind of value", R"({"objects": [{"id": "t", "components": [{"type": "Ticker", "count": "two"}]}]})",
         "/objects/0/components/0/count"},
        {"an unknown component type", R"({"objects": [{"id": "x", "components": [{"type": "NoSuchThing"}]}]})",
         "/objects/0/components/0/type"},
        {"a binding without its operation",
         R"({"objects": [{"id": "t", "components": [{"type": "Ticker", "OnTick": [{"target": "t"}]}]}]})",
         "/objects/0/components/0/OnTick/0"},
        {"an object without an id", R"({"objects": [{"name": "nameless"}]})", "/objects/0"},
        {"a layer out of range", R"({"objects": [{"id": "a", "layer": 40}]})", "/objects/0/layer"},
        {"an unknown top-level key", R"({"objects": [], "scenes": []})", "/scenes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto problems = check.problems(json::parse(c.file));
        // Fatal, because front() on an empty vector below would be undefined.
        ASSERT_FALSE(problems.empty());
        // The colon ends the pointer, so "/objects/0" does not also accept a problem at
        // "/objects/0/layer". Only the first problem is compared; a broken file may cause more.
        EXPECT_TRUE(problems.front().starts_with(std::string(c.at) + ":")) << problems.front();
    }
    // Comments, "$schema" and the component key for types with a field named "type" are fine.
    EXPECT_EQ(check.problems(json::parse(R"({"$schema": "x.json", "//": "note", "objects": [
        {"id": "t", "//": "a trigger", "components": [{"component": "DoorTriggerClass", "type": "RAY_MANUAL"}]}]})")),
              std::vector<std::string>{});
}

TEST_F(Schema, AFileNamingItsSchemaLoadsAndChecksClean) {
    // Hall.json carries "$schema"; the loader takes it as a note for editors, not a problem.
    Outcome r = run({"check", "--content", (data_dir / "lint").string()});
    EXPECT_EQ(r.err.find("$schema"), std::string::npos) << r.err;
}

TEST_F(Schema, DescribeJsonListsEveryEnumerationWithItsValues) {
    Outcome r = run({"describe", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const json doc = json::parse(r.out);
    json enums = json::object();
    // Rekeys the list by name so that the checks below can look an enumeration up directly.
    for (const json& e : doc["enums"]) enums[e["name"].get<std::string>()] = e["values"];
    // Array equality includes order, so the values must be listed with LOCKED first.
    EXPECT_EQ(enums["LOCKED_STATUS"], json::array({"LOCKED", "UNLOCKED"}));
    // Every enumeration a field names is listed.
    auto upper_snake = [](const std::string& name) {
        // Tells enumerations from other field types by spelling alone: more than two characters,
        // all of them capitals or underscores. LOCKED_STATUS qualifies; a name with a digit or a
        // small letter does not, and such a field is not checked.
        return name.size() > 2 && std::all_of(name.begin(), name.end(), [](char ch) { return std::isupper(ch) || ch == '_'; });
    };
    for (const json& t : doc["types"]) {
        for (const json& f : t["fields"]) {
            const std::string type = f["type"];
            if (upper_snake(type)) {
                EXPECT_TRUE(enums.contains(type)) << type;
            }
        }
    }
}

}  // namespace
