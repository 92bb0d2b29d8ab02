/*
 * Searches greedily for a way to the goal: it floods the grid from the current cell, heads for the
 * goal if that is reached, otherwise goes to the nearest piece with a step to do, and floods
 * again. What the steps gain is kept in one State, which passable() reads to decide which doors
 * stand open. Nothing is ever taken out of the State, so reach only grows, and the order of steps
 * affects the length of the walk but not whether the goal is found.
 */
#include "level_layout/level_planner.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include <fmt/format.h>

namespace nw::game {

namespace {

struct State {
    std::set<std::string> cards;   // colours held
    std::set<char> keys;           // simple doors whose key is held
    std::set<int> pins_known;      // PIN numbers read on notes
    std::set<char> doors_unlocked; // PIN doors opened by their pads
    std::set<char> done;           // pieces whose step is done
};

// PINs compare as numbers, so '0042' and '42' match. A missing PIN counts as 0, so a note and a
// pad that both lack one match too.
int pin_of(const Piece& p) {
    try {
        return p.prop("pin").empty() ? 0 : std::stoi(p.prop("pin"));
    } catch (...) {
        return 0;
    }
}

// Cells outside the grid read as ' ' and are closed, which keeps flood() finite. Pieces other than
// doors can be walked over, and so can a door without a lock.
bool passable(const LevelLayout& L, const State& s, Cell c) {
    const char ch = L.at(c);
    if (ch == '#' || ch == ' ') return false;
    const Piece* p = L.piece(ch);
    if (!p) return true;
    if (p->kind == PieceKind::Door) {
        // Must come before the card test: door_card() is empty for a 'pin' lock, and empty means
        // open there.
        if (door_is_pin_locked(*p)) return s.doors_unlocked.count(p->symbol) > 0;
        const std::string card = door_card(*p);
        return card.empty() || s.cards.count(card) > 0;
    }
    if (p->kind == PieceKind::SimpleDoor) return s.keys.count(p->symbol) > 0;
    return true;
}

// Distances and predecessors from `from` over passable cells.
struct Reach {
    std::map<Cell, int> dist;
    std::map<Cell, Cell> prev;
    // Walks `prev` back to the start, the one reached cell without a predecessor. Both ends are
    // included: a target 3 steps away gives 4 cells, an unreached one none.
    std::vector<Cell> path_to(Cell to) const {
        std::vector<Cell> out;
        if (!dist.count(to)) return out;
        for (Cell c = to;; c = prev.at(c)) {
            out.push_back(c);
            if (!prev.count(c)) break;
        }
        std::reverse(out.begin(), out.end());
        return out;
    }
};

// Breadth-first, so a cell is first met along a shortest path and `dist` doubles as the visited
// mark. `from` itself is not tested with `open`.
template <typename Open>
Reach flood(Cell from, Open open) {
    Reach r;
    std::deque<Cell> queue{from};
    r.dist[from] = 0;
    while (!queue.empty()) {
        Cell c = queue.front();
        queue.pop_front();
        for (Cell d : {Cell{-1, 0}, Cell{0, 1}, Cell{1, 0}, Cell{0, -1}}) {
            Cell n{c.row + d.row, c.col + d.col};
            if (r.dist.count(n) || !open(n)) continue;
            r.dist[n] = r.dist[c] + 1;
            r.prev[n] = c;
            queue.push_back(n);
        }
    }
    return r;
}

}  // namespace

const char* plan_step_name(PlanStepKind kind) {
    switch (kind) {
    case PlanStepKind::TakeCard: return "take card";
    case PlanStepKind::TakeKey: return "take key";
    case PlanStepKind::ReadNote: return "read note";
    case PlanStepKind::TypePin: return "type PIN";
    case PlanStepKind::Goal: return "goal";
    }
    return "?";
}

bool door_is_pin_locked(const Piece& door) { return door.kind == PieceKind::Door && door.prop("lock") == "pin"; }

// The 5 skips 'card:', so 'card:RED' gives 'RED'.
std::string door_card(const Piece& door) {
    const std::string& lock = door.prop("lock");
    if (door.kind != PieceKind::Door || !lock.starts_with("card:")) return {};
    return lock.substr(5);
}

// The steps point into `L.legend`, so the layout must outlive the plan. Steps done before getting
// stuck stay in the plan.
LevelPlan plan_level(const LevelLayout& L) {
    LevelPlan plan;
    State s;
    Cell at = L.spawn;
    // Each step makes progress (a piece done), so the loop ends.
    for (size_t guard = 0; guard <= L.legend.size() + 1; ++guard) {
        Reach reach = flood(at, [&](Cell c) { return passable(L, s, c); });
        // Tested before the pieces, so those the way does not need are left alone.
        if (reach.dist.count(L.goal)) {
            plan.steps.push_back({PlanStepKind::Goal, nullptr, reach.path_to(L.goal)});
            plan.solved = true;
            return plan;
        }
        // The nearest piece whose step is useful now; symbol order breaks ties.
        const Piece* best = nullptr;
        PlanStepKind best_kind = PlanStepKind::Goal;
        int best_dist = 0;
        for (const auto& [symbol, p] : L.legend) {
            if (s.done.count(symbol) || p.cells.empty()) continue;
            PlanStepKind kind;
            // A pad is passed over until its PIN has been read, and is looked at again on the next
            // pass.
            if (p.kind == PieceKind::Card) kind = PlanStepKind::TakeCard;
            else if (p.kind == PieceKind::Key) kind = PlanStepKind::TakeKey;
            else if (p.kind == PieceKind::Note) kind = PlanStepKind::ReadNote;
            else if (p.kind == PieceKind::Pad && s.pins_known.count(pin_of(p))) kind = PlanStepKind::TypePin;
            else continue;
            auto d = reach.dist.find(p.cells.front());
            if (d == reach.dist.end()) continue;
            if (!best || d->second < best_dist) best = &p, best_kind = kind, best_dist = d->second;
        }
        if (!best) break;
        plan.steps.push_back({best_kind, best, reach.path_to(best->cells.front())});
        s.done.insert(best->symbol);
        // The next flood starts here, so the last cell of one path is the first of the next.
        at = best->cells.front();
        switch (best_kind) {
        case PlanStepKind::TakeCard: s.cards.insert(best->prop("color").empty() ? "RED" : best->prop("color")); break;
        case PlanStepKind::TakeKey:
            if (!best->prop("door").empty()) s.keys.insert(best->prop("door")[0]);
            break;
        case PlanStepKind::ReadNote: s.pins_known.insert(pin_of(*best)); break;
        case PlanStepKind::TypePin:
            if (!best->prop("door").empty()) s.doors_unlocked.insert(best->prop("door")[0]);
            break;
        case PlanStepKind::Goal: break;
        }
    }
    // Stuck: say which closed doors stand at the edge of what can be reached.
    Reach reach = flood(at, [&](Cell c) { return passable(L, s, c); });
    std::vector<std::string> closed;
    for (const auto& [symbol, p] : L.legend) {
        if (p.kind != PieceKind::Door && p.kind != PieceKind::SimpleDoor) continue;
        // With open doors skipped, a door that gets past here without a PIN or key lock has a card
        // colour to name.
        if (p.cells.empty() || passable(L, s, p.cells.front())) continue;
        const Cell c = p.cells.front();
        // A closed door is never in `dist` itself, so its neighbours are tested; one that touches
        // no reached cell is not named.
        bool at_edge = false;
        for (Cell d : {Cell{-1, 0}, Cell{0, 1}, Cell{1, 0}, Cell{0, -1}})
            if (reach.dist.count({c.row + d.row, c.col + d.col})) at_edge = true;
        if (!at_edge) continue;
        std::string needs = p.kind == PieceKind::SimpleDoor ? "its key"
                            : door_is_pin_locked(p)         ? "its pad's PIN"
                                                            : fmt::format("the {} card", door_card(p));
        closed.push_back(fmt::format("door '{}' needs {}", symbol, needs));
    }
    plan.reason = closed.empty() ? "the goal cannot be reached: no way leads there"
                                 : fmt::format("the goal cannot be reached: {} and nothing reachable gives it",
                                               fmt::join(closed, ", "));
    return plan;
}

}  // namespace nw::game
