// Content files from outside are read within limits: a hostile file is one clear problem at its
// JSON path, never a stack overflow or a message that repeats the whole value.

#include "platform/core/json_read.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/core/asset_library.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"
#include "platform/timeline/timeline.h"
#include "platform/scenes/scene_loader.h"
#include "support/temp_dir.h"

namespace nw {
namespace {

using json = nlohmann::json;

// Checks the limited JSON reader by feeding text to parse_json_limited and a file to
// read_text_file, then comparing the problems, sizes and values that come back. The smaller tests
// set their own JsonLimits, while the loader test sends a 100,000-deep array through the scene,
// prefab, timeline and clip loaders and looks at the captured log or the problem string. The
// helper here builds that input as depth opening brackets and as many closing ones, so
// nested_arrays(2) gives [[]].
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonRead, LimitsAreProblemsAtTheirPath) {
    JsonLimits small;
    // These limits are small enough for a one-line text to cross them: the nine bytes of
    // "ninechars" are one too many, and so is the fourth entry of a list or object.
    small.max_depth = 4;
    small.max_string_bytes = 8;
    small.max_items = 3;
    struct Case {
        const char* name;
        std::string text;
        // A reference, so small and defaults must outlive the table; both are declared before it
        // in this scope.
        const JsonLimits& limits;
        // A part of the message to search for, not the whole of it. For the deepest input only the
        // start of the long path is compared.
        const char* problem;
    };
    const JsonLimits defaults;
    // In the "deep objects" row the root and the values of a, b and c use up the four levels, so
    // the object at /a/b/c/d is the fifth. Under a list, the root, the list, its second item and
    // the position array are the four, and element 0 of position is refused. The text that is not
    // JSON has six characters, so its end is reported at column 7.
    const Case cases[] = {
        {"depth 100,000", nested_arrays(100'000), defaults, "/0/0/0/0/"},
        {"deep objects", R"({"a": {"b": {"c": {"d": {"e": 1}}}}})", small, "/a/b/c/d: nesting deeper than 4 levels"},
        {"deep under a list", R"({"objects": [1, {"position": [[[0]]]}]})", small,
         "/objects/1/position/0: nesting deeper than 4 levels"},
        {"long text", R"({"name": "ninechars"})", small, "/name: a text of 9 bytes is longer than 8"},
        {"long key", R"({"ninechars": 1})", small, "/: a key of 9 bytes"},
        {"long list", R"({"keys": [1, 2, 3, 4]})", small, "/keys/3: more than 3 items"},
        {"many keys", R"({"a": 1, "b": 2, "c": 3, "d": 4})", small, "/d: more than 3 keys"},
        {"not JSON", R"({"a": )", defaults, "not JSON: parse error at line 1, column 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json out;
        std::string problem;
        EXPECT_FALSE(parse_json_limited(c.text, out, problem, false, c.limits));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_LT(problem.size(), 700u) << "the path of a deep value is long but bounded";
        // A refused parse leaves null in out, not the part that was read before the limit was met.
        EXPECT_TRUE(out.is_null());
    }
}

TEST(JsonRead, ValuesWithinTheLimitsParseAsBefore) {
    json out;
    std::string problem;
    ASSERT_TRUE(parse_json_limited(R"({"a": [1, 2.5, "x", null, true, {"b": -3}]} // note)", out, problem, true));
    EXPECT_EQ(out, json::parse(R"({"a": [1, 2.5, "x", null, true, {"b": -3}]})"));
    EXPECT_FALSE(parse_json_limited(R"({"a": 1} // note)", out, problem, false)) << "comments only where allowed";
    // Exactly 100 levels still parse under the default limits; a value is refused only from the
    // 101st on.
    ASSERT_TRUE(parse_json_limited(nested_arrays(100), out, problem));
}

TEST(JsonRead, BriefValuesAreShortWhateverTheirSize) {
    json deep = json::array();
    // Each turn wraps the value once more, which gives 91 nested arrays. The explicit json::array
    // matters, since bracing a single json value may copy it instead of wrapping it, depending on
    // the compiler.
    for (int i = 0; i < 90; ++i) deep = json::array({deep});
    const json cases[] = {json(std::string(1'000'000, 'x')), json(std::vector<int>(100'000, 7)), deep,
                          json{{"position", {1, 2}}}};
    for (const json& value : cases) EXPECT_LE(brief_json(value).size(), 63u) << brief_json(value);
    EXPECT_EQ(brief_json(json{{"position", {1, 2}}}), R"({"position":[1,2]})");
    // Three levels are written out, and the contents of the fourth array are replaced by dots.
    EXPECT_EQ(brief_json(json::array({1, json::array({2, json::array({3, json::array({4})})})})), "[1,[2,[3,[...]]]]");
}

TEST(JsonRead, FilesLargerThanTheLimitAreNotRead) {
    test::TempDir dir;
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before it is read. It holds 2048 spaces and two braces, 2050 bytes in all.
    std::ofstream(dir / "big.json") << std::string(2048, ' ') << "{}";
    JsonLimits limits;
    limits.max_file_bytes = 1024;
    std::string text;
    std::string problem;
    EXPECT_FALSE(read_text_file(dir / "big.json", text, problem, limits));
    EXPECT_NE(problem.find("2050 bytes is larger than the 1024"), std::string::npos) << problem;
    // The same file is read whole under the default limits, so the refusal above came from the
    // limit and not from the file.
    EXPECT_TRUE(read_text_file(dir / "big.json", text, problem));
    EXPECT_EQ(text.size(), 2050u);
}

// Every loader of content files reports a depth-100,000 value as one short error line.
TEST(JsonRead, LoadersReportDeepValuesInOneShortLine) {
    register_platform_types();
    const std::string deep = nested_arrays(100'000);
    test::TempDir dir;
    std::ofstream(dir / "deep_prefab.json") << deep;
    std::filesystem::create_directory(dir / "clips");
    std::ofstream(dir.path() / "clips" / "deep_clip.json") << R"({"length": 1, "tracks": )" << deep << "}";

    const auto expect_one_short_error = [](const CaptureSink& capture, const char* what) {
        SCOPED_TRACE(what);
        // A failed ASSERT returns from this lambda, so front() below is not reached with an empty
        // list.
        ASSERT_EQ(capture.count(LogLevel::Error), 1);
        const std::string line = capture.texts(LogLevel::Error).front();
        EXPECT_NE(line.find("nesting deeper than 100 levels"), std::string::npos) << line.substr(0, 200);
        EXPECT_LT(line.size(), 700u);
    };
    {
        // Declared before the engine, so it is destroyed after it and still stands while the
        // engine goes down.
        CaptureSink capture;
        Engine engine;
        load_scene_json(engine.reset_scene("Deep"), R"({"objects": [{"id": "a", "position": )" + deep + "}]}",
                        "deep.json", dir.path());
        expect_one_short_error(capture, "scene");
    }
    {
        CaptureSink capture;
        Engine engine;
        load_scene_json(engine.reset_scene("Deep"), R"({"objects": [{"id": "a", "prefab": "deep_prefab"}]})",
                        "deep.json", dir.path());
        // Looser than the helper's check: further errors beside this one are accepted here.
        EXPECT_GE(capture.count(LogLevel::Error, "nesting deeper than 100 levels"), 1) << "prefab";
    }
    {
        CaptureSink capture;
        EXPECT_FALSE(Timeline::parse(R"({"events": )" + deep + "}", "deep_input.json"));
        expect_one_short_error(capture, "timeline");
    }
    {
        CaptureSink capture;
        AssetLibrary library(dir.path());
        std::string problem;
        // The asset name has neither folder nor extension, though the file lies at
        // clips/deep_clip.json under the library's root. The reason comes back in problem, so the
        // string is checked and not the log.
        EXPECT_EQ(library.try_get<AnimationClip>("deep_clip", problem), nullptr);
        EXPECT_NE(problem.find("nesting deeper than 100 levels"), std::string::npos) << problem.substr(0, 200);
        EXPECT_LT(problem.size(), 700u);
    }
}

TEST(JsonRead, PointerTokensEscapeTildeBeforeSlashAndFindTheirKey) {
    struct Case {
        std::string key;
        std::string token;
    };
    // The tilde has to be escaped first: "/~" becomes "/~0" and then "~1~0". In the reverse order
    // "a/b" would become "a~1b" and then "a~01b", which names another key.
    const Case cases[] = {
        {"locked", "locked"}, {"a/b", "a~1b"},   {"~", "~0"},     {"~1", "~01"},
        {"/~", "~1~0"},       {"//note", "~1~1note"}, {"", ""}, {"ring\abell", "ring\abell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(json_pointer_token(c.key), c.token);
        // The path built from it names that key and no other, as a JSON pointer reads it.
        const json doc = {{c.key, 1}, {"a", {{"b", 2}}}, {"~", 3}, {"1", 4}};
        // The extra entries catch a wrong token: an unescaped "a/b" would walk into a and then b
        // and find 2 instead of 1.
        EXPECT_EQ(doc.at(json::json_pointer("/" + json_pointer_token(c.key))), doc.at(c.key));
    }
}

}  // namespace
}  // namespace nw
