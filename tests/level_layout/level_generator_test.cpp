// What the generator builds from a layout's lights, hints, dialog, time limit and mission, and
// the layout rules those lines follow.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "environment/flicker_lint.h"
#include "level_layout/level_generator.h"
#include "level_layout/level_layout.h"

namespace {

using nlohmann::json;
using nw::game::LevelLayout;

// Parses short layouts, generates the scene objects from them as JSON and looks up single objects
// and components by id and type to compare their values with the layout. Three tests with valid
// layouts share this grid, which places two hints and a light; they vary the lines before it and
// the legend after it. Object ids start with the level, as in level1/hints, and events name their
// target as an object id, then # and a component. The last test stays with the parser and expects
// no layout and exactly one problem for each broken rule.
const std::string grid = "grid\n#######\n#S.h.G#\n#..l.i#\n#######\n";

// The header is placed directly before the grid, so each of its lines must end with a line break.
// The legend has to describe h, l and i, the three letters the grid uses.
LevelLayout layout_of(const std::string& header, const std::string& legend) {
    std::vector<std::string> problems;
    auto layout = nw::game::parse_level_layout("scene GamePlayHospital\nlevel 1\n" + header + grid + "legend\n" + legend,
                                               "l.txt", problems);
    EXPECT_TRUE(layout) << (problems.empty() ? "" : problems.front());
    return layout ? *layout : LevelLayout{};
}

// Returns a pointer into the given array, or null if no object has the id. The array must outlive
// the pointer, which is why the tests keep the generated objects in a variable before they look
// anything up.
const json* object_with_id(const json& objects, const std::string& id) {
    for (const json& o : objects)
        if (o.value("id", "") == id) return &o;
    return nullptr;
}

const json* component(const json& object, const std::string& type) {
    // Needed because [] on a const JSON object must not be used with a key that is absent.
    if (!object.contains("components")) return nullptr;
    for (const json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Covers the grid's three letters with valid pieces, for tests whose subject is in the header. A |
// separates the two languages of a text.
const std::string plain_legend = "h hint text=Find the desk | Finde den Tresen\nl light intensity=2\ni hint text=Reach the exit | Erreiche den Ausgang\n";

TEST(LevelGenerator, AFlickeringLightFlickersBelowTheFlashLimitAndASteadyOneDoesNot) {
    struct Case {
        const char* flicker;
        bool blinks;
    };
    for (const Case& c : std::vector<Case>{{"yes", true}, {"no", false}, {"", false}}) {
        // Writes the flicker setting only when the case has a value for it, so the default for a
        // light without the setting is tested as well.
        const std::string light = std::string("l light intensity=2") + (*c.flicker ? std::string(" flicker=") + c.flicker : "") + "\n";
        const LevelLayout L = layout_of("", light + "h hint text=a\ni hint text=b\n");
        const json objects = nw::game::generate_level_objects(L);
        const json* lamp = object_with_id(objects, nw::game::piece_id(L, *L.piece('l')));
        ASSERT_TRUE(lamp) << c.flicker;
        const json* blink = component(*lamp, "QT_LightBlink");
        EXPECT_EQ(blink != nullptr, c.blinks) << c.flicker;
        // A steady light has no blink component, so there are no times or intensities to measure.
        if (!blink) continue;
        // The values are filled in by position: shortest and longest time, then lowest and highest
        // intensity.
        const nw::game::FlickerSetting setting{(*blink)["MinTime"], (*blink)["MaxTime"], (*blink)["MinIntensity"],
                                               (*blink)["MaxIntensity"]};
        // The lower bound matters too: a light that never flashed would meet the limit without
        // flickering.
        EXPECT_GT(nw::game::flashes_per_second(setting), 0);
        EXPECT_LE(nw::game::flashes_per_second(setting), nw::game::max_flashes_per_second);
        // The flicker peaks at the intensity=2 of the legend line, so it dims the light and never
        // makes it brighter than the layout says.
        EXPECT_FLOAT_EQ(setting.max_intensity, 2);
    }
}

TEST(LevelGenerator, EachHintIsATaskOfTheLevelsHintScreenTickedWhereItStands) {
    const LevelLayout L = layout_of("", plain_legend);
    const json objects = nw::game::generate_level_objects(L);
    const json* screen = object_with_id(objects, "level1/hints");
    ASSERT_TRUE(screen);
    EXPECT_EQ((*screen)["prefab"], "hint_screen");
    const json& canvas = (*screen)["overrides"][""]["components"]["HintCanvas"];
    const auto hints = L.pieces(nw::game::PieceKind::Hint);
    EXPECT_EQ(canvas["totalTask"], hints.size());
    // Stops on a wrong size, since the loop indexes this array by the number of hints.
    ASSERT_EQ(canvas["hintTextString"].size(), hints.size());
    for (size_t i = 0; i < hints.size(); ++i) {
        // The index counts from 0: the first hint is panel/list/hint_0 inside the screen, and
        // level1/hints/panel/list/hint_0 when named from outside.
        const std::string entry = "panel/list/hint_" + std::to_string(i);
        EXPECT_EQ(canvas["hintTextString"][i], "level1/hints/" + entry);
        // The list shows the part before the |, so the first entry reads "Find the desk".
        EXPECT_EQ((*screen)["overrides"][entry + "/text"]["components"]["Text"]["text"],
                  nw::game::split_languages(hints[i]->prop("text")).front());
        // Besides its entry in the list, each hint has an object of its own in the level. The
        // player entering that object's trigger changes the colour of the entry with the same
        // index.
        const json* task = object_with_id(objects, nw::game::piece_id(L, *hints[i]));
        ASSERT_TRUE(task);
        const json* trigger = component(*task, "OnTriggerEnvent");
        ASSERT_TRUE(trigger);
        EXPECT_EQ((*trigger)["otherTag"], "Player");
        EXPECT_EQ((*trigger)["OnTriggerEnterEvent"][0]["target"], "level1/hints/" + entry + "#ColorChange");
        EXPECT_EQ((*trigger)["OnTriggerEnterEvent"][0]["op"], "ChangeMyColor");
    }
}

TEST(LevelGenerator, TheOpeningDialogPlaysItsLinesInPairsOfTwoSpeakers) {
    const std::vector<std::string> lines = {"NURSE: Who is there? | Wer ist da?", "YOU: Only me. | Nur ich.",
                                            "NURSE: Then run. | Dann lauf."};
    std::string header;
    for (const std::string& l : lines) header += "dialog " + l + "\n";
    const LevelLayout L = layout_of(header, plain_legend);
    const json objects = nw::game::generate_level_objects(L);
    const json* dialog = object_with_id(objects, "level1/dialog");
    ASSERT_TRUE(dialog);
    const json& story = (*dialog)["overrides"][""]["components"]["StoryMode"];
    // Rounded up to whole pairs: three lines give (3 + 1) / 2 = 2, the second pair having only its
    // first speaker.
    EXPECT_EQ(story["dialogNumber"], (lines.size() + 1) / 2);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string field = std::string("dialog_") + (i % 2 ? "B" : "A") + "_Text_" + std::to_string(i / 2 + 1);
        const size_t colon = lines[i].find(':');
        // Cuts out the text between ": " and " |". In "NURSE: Then run. | Dann lauf." the colon is
        // at 5 and the bar's space at 16, so 9 characters from 7 on give "Then run."
        const std::string english = lines[i].substr(colon + 2, lines[i].find(" |") - colon - 2);
        EXPECT_EQ(story[field], english) << field;
        // The box of each speaker carries the speaker's name.
        EXPECT_EQ((*dialog)["overrides"][i % 2 ? "box_b" : "box_a"]["name"], lines[i].substr(0, colon)) << field;
    }
}

TEST(LevelGenerator, ATimeLimitIsTheLevelsCountdownAndAMissionShowsAsTheLevelStarts) {
    // A time of 0 parses but stands for no limit, so no timer is expected for it.
    for (int seconds : {0, 90}) {
        const LevelLayout L =
            layout_of("time " + std::to_string(seconds) + "\nmission Run. | Lauf.\n", plain_legend);
        const json objects = nw::game::generate_level_objects(L, {{"flow_controller", true}});
        const json* timer = object_with_id(objects, "level1/timer");
        EXPECT_EQ(timer != nullptr, seconds > 0);
        // Without a flow controller nothing would end the level: no timer.
        EXPECT_FALSE(object_with_id(nw::game::generate_level_objects(L), "level1/timer"));
        if (timer) {
            EXPECT_EQ((*timer)["prefab"], "level_timer");
            EXPECT_EQ((*timer)["overrides"][""]["components"]["TimeClock"]["totalTime"], seconds);
        }
        const json* mission = object_with_id(objects, "level1/msg_mission");
        ASSERT_TRUE(mission);
        // Compared with all languages of the parsed mission, not just the first.
        EXPECT_EQ((*component(*mission, "MessengerClass"))["texts"], json(L.texts.at("mission")));
        const json* start = object_with_id(objects, "level1/start");
        ASSERT_TRUE(start);
        // The start object shows the mission from its enable event, so the message comes up when
        // that object becomes active.
        EXPECT_EQ((*component(*start, "EventScript"))["OnEnableEvent"][0]["target"], "level1/msg_mission#MessengerClass");
    }
}

TEST(LevelGenerator, DialogAndHintLinesThatBreakTheRulesAreOneLineEach) {
    struct Case {
        const char* why;
        std::string header;
        std::string legend;
        const char* message;
    };
    // The legend is valid in all three cases, so the one problem comes from the dialog. In the
    // last case the third line is the first speaker's turn again, so a new name there is refused.
    const std::vector<Case> cases = {
        {"no speaker", "dialog Hello there\n", plain_legend, "dialog SPEAKER: text"},
        {"same speaker twice", "dialog A: one\ndialog A: two\n", plain_legend, "speaks twice in a row"},
        {"a third speaker", "dialog A: one\ndialog B: two\ndialog C: three\n", plain_legend, "speaks out of turn"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        auto layout = nw::game::parse_level_layout("scene GamePlayHospital\nlevel 1\n" + c.header + grid + "legend\n" + c.legend,
                                                   "l.txt", problems);
        EXPECT_FALSE(layout) << c.why;
        // Exactly one problem: a broken line must not set off further messages about the lines
        // after it.
        ASSERT_EQ(problems.size(), 1u) << c.why;
        EXPECT_NE(problems.front().find(c.message), std::string::npos) << c.why << ": " << problems.front();
    }
    // Four hints on four cells: the fourth is one too many.
    std::vector<std::string> problems;
    auto layout = nw::game::parse_level_layout(
        "scene GamePlayHospital\nlevel 1\ngrid\n#######\n#Sabc.#\n#d...G#\n#######\nlegend\na hint text=1\nb hint text=2\nc hint text=3\nd hint text=4\n",
        "l.txt", problems);
    // The parser itself refuses the fourth hint, so such a level never reaches the generator.
    EXPECT_FALSE(layout);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems.front().find("at most 3 hints"), std::string::npos) << problems.front();
}

}  // namespace
