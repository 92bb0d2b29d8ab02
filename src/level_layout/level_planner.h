#pragma once
// The level planner: how a player gets from the spawn to the goal of a layout, on the grid. It
// walks what is open, takes the cards and keys it can reach, reads the notes, types the PINs
// it has read on their pads, and goes for the goal as soon as a way is open. `nightward check`
// uses it to find levels that cannot be finished; the autoplayer follows its steps.

#include <string>
#include <vector>

#include "level_layout/level_layout.h"

namespace nw::game {

enum class PlanStepKind {
    TakeCard,   // walk onto the card
    TakeKey,    // walk onto the key
    ReadNote,   // walk up to the note and read it
    TypePin,    // walk to the pad, use it, type the PIN
    Goal,       // walk into the goal
};

struct PlanStep {
    PlanStepKind kind = PlanStepKind::Goal;
    const Piece* piece = nullptr;  // the card, key, note or pad; none for the goal
    std::vector<Cell> path;        // from where the last step ended to the cell of this step
};

struct LevelPlan {
    bool solved = false;
    std::string reason;  // why not, when not solved
    std::vector<PlanStep> steps;
};

const char* plan_step_name(PlanStepKind kind);

// The doors' locks: "" (none), "card:<COLOR>", "pin", or "key" for simple doors.
bool door_is_pin_locked(const Piece& door);
std::string door_card(const Piece& door);  // the card colour a door needs, empty when none

LevelPlan plan_level(const LevelLayout& layout);

}  // namespace nw::game
