// What check says about levels whose pieces do not fit together, and the way the planner
// finds through a level: cards, notes and pads in the order they become reachable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_layout/level_checks.h"
#include "level_layout/level_planner.h"

namespace {

using nw::game::check_level_layout;
using nw::game::LevelLayout;
using nw::game::parse_level_layout;
using nw::game::plan_level;
using nw::game::PlanStepKind;

// Feeds small levels, written as text, to the parser and passes the result to the checks, the
// planner or the comparison of neighbouring levels. Each text must parse without problems, because
// the faults tested here lie in how well-formed pieces work together. This helper adds the scene
// and level lines, fails the test on a parse problem and then returns an empty layout so that the
// caller can go on. Messages are matched by a fragment, plans step by step.
LevelLayout layout_of(const std::string& grid_and_legend) {
    std::vector<std::string> problems;
    auto layout = parse_level_layout("scene GamePlayHospital\nlevel 1\n" + grid_and_legend, "l.txt", problems);
    EXPECT_TRUE(layout) << (problems.empty() ? "" : problems.front());
    return layout ? *layout : LevelLayout{};
}

struct Case {
    const char* why;
    std::string text;
    const char* message;
};

TEST(LevelChecks, PiecesThatDoNotFitAreReported) {
    // In the grids, # is a wall, S the spawn, G the goal, and a letter is the piece its legend
    // line describes. In "card behind its own door" the red card r lies on the far side of A, the
    // door that needs it. In the time limit case S and G are 12 cells apart and the walk takes 12
    // s, more than the 10 allowed.
    const std::vector<Case> cases = {
        {"card door without its card", "grid\n#####\n#S#G#\n##A##\n#...#\n#####\nlegend\nA door lock=card:RED\n",
         "needs the RED card, but the level has none"},
        {"PIN door without a pad", "grid\n#####\n#.#G#\n##A##\n#.Sn#\n#####\nlegend\nA door lock=pin\nn note\n",
         "no pad names it"},
        {"pad without a note", "grid\n#####\n#.#G#\n##A##\n#.Sp#\n#####\nlegend\nA door lock=pin\np pad door=A\n",
         "no note shows its PIN 0"},
        {"pad opening an unlocked door",
         "grid\n#####\n#.#G#\n##A##\n#nSp#\n#####\nlegend\nA door\np pad door=A\nn note\n", "not locked by a PIN"},
        {"pad without a wall", "grid\n#######\n#.....#\n#.Sp..#\n#.n..G#\n#######\nlegend\np pad door=A\nn note\n",
         "no neighbouring cell is one"},
        {"key for no simple door", "grid\n#####\n#SkG#\n#####\nlegend\nk key door=A\n", "must name a simpledoor"},
        {"simple door without key", "grid\n#####\n#S#G#\n##K##\n#...#\n#####\nlegend\nK simpledoor\n", "no key opens it"},
        {"door without walls", "grid\n######\n#S...#\n#.A..#\n#...G#\n######\nlegend\nA door\n", "walls on two opposite sides"},
        {"card behind its own door",
         "grid\n#####\n#S#G#\n#.#r#\n#.A.#\n#####\nlegend\nA door lock=card:RED\nr card color=RED\n",
         "door 'A' needs the RED card and nothing reachable gives it"},
        {"goal walled off", "grid\n#####\n#S#G#\n#####\n", "no way leads there"},
        {"time limit shorter than the walk", "time 10\ngrid\n###############\n#S...........G#\n###############\n",
         "'time 10' is too short: walking the way through takes 12 s"},
        {"enemy as fast as the player", "grid\n######\n#S.eG#\n######\nlegend\ne enemy speed=2\n", "below the player's 2 m/s"},
        {"enemy woken by a light", "grid\n######\n#SleG#\n######\nlegend\ne enemy wake=l\nl light\n",
         "wake= must name a card, a pad or a hint"},
    };
    for (const Case& c : cases) {
        const auto problems = check_level_layout(layout_of(c.text));
        // Ends the test on an empty list, because the failure message below reads its first entry.
        ASSERT_FALSE(problems.empty()) << c.why;
        bool found = false;
        // Looks through the whole list, as one layout can break several rules: the pad without a
        // wall also names a door that its grid doesn't have.
        for (const auto& p : problems) found = found || p.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.why << ": " << problems.front();
    }
}

TEST(LevelChecks, ALevelWhosePiecesFitHasNoProblems) {
    // Every rule from the table above is met here: A has a pad and a note, the red card for B lies
    // beyond A and not beyond B, and each door has walls on two opposite sides. C has no lock and
    // so needs nothing.
    const auto problems = check_level_layout(layout_of(
        "grid\n#######\n#S.n.p#\n####A##\n#r....#\n###B###\n#G..C.#\n#######\n"
        "legend\nA door lock=pin\np pad door=A\nn note\nB door lock=card:RED\nr card color=RED\nC door trigger=RAY_MANUAL\n"));
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(LevelPlanner, TakesWhatEachLockNeedsBeforeTheGoal) {
    // The note first (nearest), then its pad; through the PIN door to the red card, back
    // through the red door to the goal.
    const LevelLayout layout = layout_of(
        "grid\n#######\n#S.n.p#\n####A##\n#r....#\n###B###\n#G..C.#\n#######\n"
        "legend\nA door lock=pin\np pad door=A\nn note\nB door lock=card:RED\nr card color=RED\nC door\n");
    const auto plan = plan_level(layout);
    ASSERT_TRUE(plan.solved) << plan.reason;
    std::vector<std::pair<PlanStepKind, char>> steps;
    // The goal step carries no piece, so it is given the letter the grid uses for it.
    for (const auto& s : plan.steps) steps.push_back({s.kind, s.piece ? s.piece->symbol : 'G'});
    // Passing a door is not a step of its own, and C, which is not on the way to the goal, leaves
    // no trace in the plan.
    const std::vector<std::pair<PlanStepKind, char>> expected = {
        {PlanStepKind::ReadNote, 'n'}, {PlanStepKind::TypePin, 'p'}, {PlanStepKind::TakeCard, 'r'}, {PlanStepKind::Goal, 'G'}};
    EXPECT_EQ(steps, expected);
    // Each walk starts where the last step ended and ends on its piece.
    EXPECT_EQ(plan.steps.front().path.front(), layout.spawn);
    // Starts at 1 because each step is compared with the one before it; the first step was
    // compared with the spawn.
    for (size_t i = 1; i < plan.steps.size(); ++i)
        EXPECT_EQ(plan.steps[i].path.front(), plan.steps[i - 1].path.back());
    EXPECT_EQ(plan.steps.back().path.back(), layout.goal);
}

// Levels of one scene in number order may not get easier: the later level of each pair asks
// less in the wrong order and nothing in the right one.
TEST(LevelChecks, ALevelEasierThanTheOneBeforeIsReported) {
    std::vector<std::string> problems;
    const std::string easy = "grid\n#####\n#S.G#\n#####\n";
    // The card r is two cells below the spawn, and the way on leads back up and through A and B.
    // The easy level is two cells of open floor.
    const std::string hard = "grid\n#######\n#S#.#G#\n#.A.B.#\n#r#####\n#######\nlegend\nA door lock=card:RED\nr card color=RED\nB door\n";
    // The number goes into both the level line and the file name, which is how the message below
    // can be tied to l2.txt.
    auto level = [&](int n, const std::string& body) {
        auto l = parse_level_layout("scene GamePlayHospital\nlevel " + std::to_string(n) + "\n" + body, "l" + std::to_string(n) + ".txt", problems);
        EXPECT_TRUE(l) << (problems.empty() ? "" : problems.front());
        return l ? *l : LevelLayout{};
    };
    // Both bodies get the same level number, so the difference can come only from what is in them.
    EXPECT_GT(nw::game::level_difficulty(level(1, hard)), nw::game::level_difficulty(level(1, easy)));
    EXPECT_TRUE(nw::game::check_level_order({level(1, easy), level(2, hard)}).empty());
    const auto wrong = nw::game::check_level_order({level(1, hard), level(2, easy)});
    // One pair gives one report, and it names the later level of the two.
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_NE(wrong.front().find("l2.txt: level 2 asks less"), std::string::npos) << wrong.front();
}

}  // namespace
