/*
 * Checks that the text layouts of a content folder make levels that can be finished, and that the
 * scene files match them. run_level_checks drives the work: it loads the layouts by scene, checks
 * them alone and in their order, regenerates the scene for comparison, then starts it on the
 * engine and looks for paths on its navigation mesh. Problems travel as plain text lines in
 * vectors, so one run can report many of them. The later steps for a scene build on the earlier
 * ones: without a readable template or a started scene, the rest of that scene is skipped.
 */
#include "level_layout/level_checks.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "door_kit/player/movement_script.h"
#include "level_layout/level_generator.h"
#include "level_layout/level_planner.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"

namespace nw::game {

using nlohmann::json;

namespace {

// The player's top speed, metres a second.
constexpr float player_walking_speed = MovementScript::max_speed;
// How much longer than the walk through a level its time limit must be.
constexpr double time_limit_slack = 1.5;

// A missing or unreadable number counts as PIN 0, the fallback the generator uses for `pin` as
// well, so a pad and a note that both leave it out belong together. std::stoi throws on text such
// as "x" and on values too large for an int, and both end in the catch.
int pin_number(const Piece& p) {
    try {
        return p.prop("pin").empty() ? 0 : std::stoi(p.prop("pin"));
    } catch (...) {
        return 0;
    }
}

// Puts file and line in front, so that a problem leads straight to the place in the layout.
std::string where(const LevelLayout& L, const Piece& p) {
    return fmt::format("{}:{}: '{}' ({})", L.source, p.line, p.symbol, piece_kind_name(p.kind));
}

}  // namespace

// Collects problems rather than stopping at the first. The PIN numbers and card colours are
// gathered before the walk over the legend because a piece may come before its partner there. An
// empty result means that the pieces fit together, the planner found a way to the goal, and a time
// limit, if there is one, leaves enough room.
std::vector<std::string> check_level_layout(const LevelLayout& L) {
    std::vector<std::string> out;
    std::set<int> note_pins, pad_pins;
    std::set<std::string> card_colors;
    for (const Piece* n : L.pieces(PieceKind::Note)) note_pins.insert(pin_number(*n));
    for (const Piece* p : L.pieces(PieceKind::Pad)) pad_pins.insert(pin_number(*p));
    for (const Piece* c : L.pieces(PieceKind::Card)) {
        // A card without a colour counts as RED, as it does in the generator. insert().second is
        // false when the colour is in the set already, so of two RED cards the second is reported.
        const std::string color = c->prop("color").empty() ? "RED" : c->prop("color");
        if (!card_colors.insert(color).second)
            out.push_back(fmt::format("{}: a second {} card; the registry keeps one card per colour", where(L, *c), color));
    }

    for (const auto& [symbol, p] : L.legend) {
        // A legend symbol without a cell in the grid has no place to judge, and front() on its
        // empty list would be undefined.
        if (p.cells.empty()) continue;
        const Cell cell = p.cells.front();
        switch (p.kind) {
        case PieceKind::Door: {
            if (!door_yaw(L, cell))
                out.push_back(fmt::format("{}: a door needs walls on two opposite sides (west and east, or north and south)",
                                          where(L, p)));
            // No lock and "none" need nothing more. The two locked forms each need a partner in
            // the level: a pad whose door= is this symbol, or a card of the named colour. Text
            // that is neither form ends in the last branch.
            const std::string& lock = p.prop("lock");
            if (lock.empty() || lock == "none") break;
            if (door_is_pin_locked(p)) {
                bool has_pad = false;
                for (const Piece* pad : L.pieces(PieceKind::Pad))
                    if (pad->prop("door") == std::string(1, symbol)) has_pad = true;
                if (!has_pad) out.push_back(fmt::format("{}: locked by a PIN, but no pad names it (pad ... door={})", where(L, p), symbol));
            } else if (!door_card(p).empty()) {
                if (!card_colors.count(door_card(p)))
                    out.push_back(fmt::format("{}: needs the {} card, but the level has none", where(L, p), door_card(p)));
            } else {
                out.push_back(fmt::format("{}: lock must be none, pin or card:COLOR, got '{}'", where(L, p), lock));
            }
            break;
        }
        case PieceKind::Pad: {
            if (!pad_wall_direction(L, cell)) out.push_back(fmt::format("{}: a pad hangs on a wall; no neighbouring cell is one", where(L, p)));
            if (!note_pins.count(pin_number(p)))
                out.push_back(fmt::format("{}: no note shows its PIN {} (note pin={})", where(L, p), pin_number(p), pin_number(p)));
            // door= holds one legend symbol, so text of any other length gives null here and is
            // reported as naming no door. The tests below are chained, which keeps
            // door_is_pin_locked from being asked about a null pointer or another kind of piece.
            const Piece* door = p.prop("door").size() == 1 ? L.piece(p.prop("door")[0]) : nullptr;
            if (!door || door->kind != PieceKind::Door)
                out.push_back(fmt::format("{}: door= must name a door of the legend, got '{}'", where(L, p), p.prop("door")));
            else if (!door_is_pin_locked(*door))
                out.push_back(fmt::format("{}: opens door '{}', which is not locked by a PIN (lock=pin)", where(L, p), door->symbol));
            break;
        }
        case PieceKind::Note:
            if (!pad_pins.count(pin_number(p)))
                out.push_back(fmt::format("{}: shows PIN {}, which no pad takes", where(L, p), pin_number(p)));
            break;
        case PieceKind::Key: {
            const Piece* door = p.prop("door").size() == 1 ? L.piece(p.prop("door")[0]) : nullptr;
            if (!door || door->kind != PieceKind::SimpleDoor)
                out.push_back(fmt::format("{}: door= must name a simpledoor of the legend, got '{}'", where(L, p), p.prop("door")));
            break;
        }
        case PieceKind::SimpleDoor: {
            if (!door_yaw(L, cell))
                out.push_back(fmt::format("{}: a door needs walls on two opposite sides (west and east, or north and south)",
                                          where(L, p)));
            // The other half of the rule in the key case: there a key must name a simple door,
            // here a simple door must have a key that names it.
            bool has_key = false;
            for (const Piece* k : L.pieces(PieceKind::Key))
                if (k->prop("door") == std::string(1, symbol)) has_key = true;
            if (!has_key) out.push_back(fmt::format("{}: no key opens it (key door={})", where(L, p), symbol));
            break;
        }
        case PieceKind::Enemy: {
            // An enemy must be slower than the player walks, or nobody outruns it.
            float speed = 1.5f;
            // An empty speed keeps 1.5, the same default the generator writes. Text that std::stof
            // cannot read becomes -1, which the range test below refuses.
            try {
                if (!p.prop("speed").empty()) speed = std::stof(p.prop("speed"));
            } catch (...) {
                speed = -1;
            }
            // Written as a negated "inside the range" so that a NaN, for which both comparisons
            // are false, is reported too. The player's own speed is already too fast.
            if (!(speed > 0 && speed < player_walking_speed))
                out.push_back(fmt::format("{}: speed must be above 0 and below the player's {} m/s, got '{}'", where(L, p),
                                          player_walking_speed, p.prop("speed")));
            if (const std::string& wake = p.prop("wake"); !wake.empty()) {
                // Cards, pads and hints are the kinds for which the generator adds wake calls. An
                // enemy tied to another kind would start inactive and get no call from that piece.
                const Piece* by = wake.size() == 1 ? L.piece(wake[0]) : nullptr;
                if (!by || (by->kind != PieceKind::Card && by->kind != PieceKind::Pad && by->kind != PieceKind::Hint))
                    out.push_back(fmt::format("{}: wake= must name a card, a pad or a hint of the legend, got '{}'", where(L, p), wake));
            }
            break;
        }
        default: break;
        }
    }
    // Only a level whose pieces fit can be planned sensibly.
    if (out.empty()) {
        // The planner's reason is passed on as the problem when it finds no way to the goal.
        LevelPlan plan = plan_level(L);
        if (!plan.solved) out.push_back(fmt::format("{}: {}", L.source, plan.reason));
        // A time limit must leave a first-time player room: at least half as long again as
        // walking the way through at full speed takes.
        size_t cells = 0;
        // A path of n cells is n - 1 moves, so steps with 5 and 8 cells add 4 + 7 = 11. The test
        // for an empty path matters because size() is unsigned: 0 - 1 would wrap round to a huge
        // number.
        for (const PlanStep& step : plan.steps) cells += step.path.empty() ? 0 : step.path.size() - 1;
        // Metres divided by metres a second gives seconds. A walk of 30 s asks for a limit of at
        // least 30 * 1.5 = 45, so `time 40` is reported. A time_limit of 0 means the level is not
        // timed and skips the test.
        const double walk = static_cast<double>(cells) * layout_cell_size / player_walking_speed;
        if (plan.solved && L.time_limit > 0 && L.time_limit < walk * time_limit_slack)
            out.push_back(fmt::format("{}: 'time {}' is too short: walking the way through takes {:.0f} s at full speed, so "
                                      "give at least {:.0f} s",
                                      L.source, L.time_limit, walk, std::ceil(walk * time_limit_slack)));
    }
    return out;
}

// A relative score, used to compare levels with each other. A door counts once for its symbol,
// while an enemy counts 2 for each cell it stands on. With two steps before the goal, one locked
// door, an enemy on two cells and a time limit, the score is 2 + 1 + 4 + 2 = 9.
int level_difficulty(const LevelLayout& L) {
    int score = 0;
    // The loop binds to a member of the temporary plan, which keeps the whole plan alive until the
    // loop ends.
    for (const PlanStep& step : plan_level(L).steps)
        if (step.kind != PlanStepKind::Goal) ++score;
    for (const Piece* d : L.pieces(PieceKind::Door))
        if (door_is_pin_locked(*d) || !door_card(*d).empty()) ++score;
    score += static_cast<int>(L.pieces(PieceKind::SimpleDoor).size());
    for (const Piece* e : L.pieces(PieceKind::Enemy)) score += 2 * static_cast<int>(e->cells.size());
    if (L.time_limit > 0) score += 2;
    return score;
}

// Sorts pointers, so the caller's vector keeps its order and no layout is copied. Each level is
// compared only with the one before it, and equal scores pass: with 3, 5, 5, 4 only the last is
// reported. Fewer than two levels give no problems, as the loop starts at the second.
std::vector<std::string> check_level_order(const std::vector<LevelLayout>& layouts) {
    std::vector<const LevelLayout*> ordered;
    for (const LevelLayout& l : layouts) ordered.push_back(&l);
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->level < b->level; });
    std::vector<std::string> out;
    for (size_t i = 1; i < ordered.size(); ++i) {
        const int before = level_difficulty(*ordered[i - 1]), now = level_difficulty(*ordered[i]);
        if (now < before)
            out.push_back(fmt::format("{}: level {} asks less (difficulty {}) than level {} before it ({} in {}); the levels of a "
                                      "mode should grow harder",
                                      ordered[i]->source, ordered[i]->level, now, ordered[i - 1]->level, before,
                                      ordered[i - 1]->source));
    }
    return out;
}

// Asks for a path from the spawn to the goal and to each placed piece except lights and doors,
// using the piece's first cell. The points come from cell_center, which includes the level's
// origin, because the mesh covers the whole scene with its levels side by side.
std::vector<std::string> check_level_navigation(const LevelLayout& L, const NavMesh& mesh) {
    std::vector<std::string> out;
    auto point = [&](Cell c) {
        auto p = cell_center(L, c);
        return Vec3{p[0], p[1], p[2]};
    };
    struct Target {
        std::string what;
        Cell cell;
    };
    std::vector<Target> targets = {{"the goal", L.goal}};
    for (const auto& [symbol, p] : L.legend)
        if (!p.cells.empty() && p.kind != PieceKind::Light && p.kind != PieceKind::Door && p.kind != PieceKind::SimpleDoor)
            targets.push_back({fmt::format("'{}' ({})", symbol, piece_kind_name(p.kind)), p.cells.front()});
    for (const Target& t : targets) {
        // Two kinds of failure are told apart: a status that is not ok means the search gave no
        // path, while a partial path is one that ends before the target. Row and column are
        // printed from 1, although cells count from 0.
        NavPath path = mesh.find_path(point(L.spawn), point(t.cell));
        if (!path.ok())
            out.push_back(fmt::format("{}: no way on the navigation mesh from the spawn to {} ({})", L.source, t.what,
                                      nav_status_name(path.status)));
        else if (path.partial)
            out.push_back(fmt::format("{}: on the navigation mesh the spawn does not reach {} (row {}, column {}), even with every door open",
                                      L.source, t.what, t.cell.row + 1, t.cell.col + 1));
    }
    return out;
}

// Files that cannot be loaded leave their lines in `problems` and are left out of the result, so
// the remaining levels are still checked.
std::map<std::string, std::vector<LevelLayout>> load_scene_layouts(const std::filesystem::path& content_dir,
                                                                   std::vector<std::string>& problems) {
    std::map<std::string, std::vector<LevelLayout>> by_scene;
    // std::move is only a cast here: the scene name is read as the key before push_back takes the
    // layout over.
    for (const auto& file : level_layout_files(content_dir / "levels"))
        if (auto layout = load_level_layout(file, problems)) by_scene[layout->scene].push_back(std::move(*layout));
    for (auto& [scene, layouts] : by_scene) {
        // A fresh map for each scene, since a level number has to be unique only within its scene.
        // emplace leaves an existing entry alone, so a second and a third "level 2" are both
        // reported against the first. The layouts stay in the list all the same.
        std::map<int, std::string> seen;
        for (const LevelLayout& l : layouts)
            if (auto [it, fresh] = seen.emplace(l.level, l.source); !fresh)
                problems.push_back(fmt::format("{}: level {} of {} is also {}", l.source, l.level, scene, it->second));
    }
    return by_scene;
}

json generated_scene(const std::filesystem::path& content_dir, const std::string& scene,
                     const std::vector<LevelLayout>& layouts, std::vector<std::string>& problems) {
    const auto file = content_dir / "levels" / (scene + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(fmt::format("{}: the scene template of {}'s levels cannot be read", file.string(), scene));
        return nullptr;
    }
    // The arguments turn exceptions off and allow comments in the file. Broken JSON therefore
    // comes back as a discarded value, which has to be tested before use.
    json scene_template = json::parse(in, nullptr, false, true);
    if (scene_template.is_discarded() || !scene_template.is_object()) {
        problems.push_back(fmt::format("{}: not a JSON object", file.string()));
        return nullptr;
    }
    return generate_scene(scene_template, layouts);
}

// The order inside the loop matters: the layouts are judged before the engine is asked to load
// anything, and the mesh is tested last, once the level objects are set aside. Everything gathered
// is logged at the end, and its count is the result. The timer message is logged directly and does
// not count.
int run_level_checks(Engine& engine, const std::filesystem::path& content_dir) {
    std::vector<std::string> problems;
    auto by_scene = load_scene_layouts(content_dir, problems);
    for (const auto& [scene, layouts] : by_scene) {
        for (const LevelLayout& l : layouts)
            for (auto& p : check_level_layout(l)) problems.push_back(std::move(p));
        for (auto& p : check_level_order(layouts)) problems.push_back(std::move(p));
        json generated = generated_scene(content_dir, scene, layouts, problems);
        // Null means the template could not be used and its problem is already noted; there is
        // nothing to compare the scene file with.
        if (generated.is_null()) continue;
        const auto scene_file = content_dir / "scenes" / (scene + ".json");
        std::ifstream in(scene_file, std::ios::binary);
        // A missing scene file is read as null, which differs from the generated object, so it is
        // reported as out of date like a stale one.
        json current = in ? json::parse(in, nullptr, false, true) : json();
        for (const LevelLayout& l : layouts) {
            const bool has_timer = std::any_of(generated["objects"].begin(), generated["objects"].end(),
                                               [&](const json& o) { return o.value("id", "") == level_root_id(l) + "/timer"; });
            // A warning: the level still plays, only untimed, until the template gets one.
            if (l.time_limit > 0 && !has_timer)
                log::warning(fmt::format("{}: 'time {}' needs a GameManager in {}'s template to end the level; it has none, "
                                         "so the level is not timed",
                                         l.source, l.time_limit, scene));
        }
        if (current != generated)
            problems.push_back(fmt::format("{}: out of date with its layouts; run 'nightward levels --write'", scene_file.string()));
        if (!engine.build_list().index_of(scene)) {
            problems.push_back(fmt::format("{}: levels are written for it, but it is not in the build list", scene));
            continue;
        }
        if (!engine.start_scene(scene)) continue;  // the loader said why
        NavWorld* nav = engine.service<NavWorld>();
        // The mesh with every door open: the levels' own objects (doors among them) are set
        // aside, so only the rooms' floors and walls stand, whichever level the scene started.
        for (const LevelLayout& l : layouts)
            if (SceneObject* root = engine.scene().find_by_scene_id(level_root_id(l))) root->set_active(false);
        // Has to come after the level roots are switched off: a mesh baked before that could still
        // have closed doors cut out of it. The rooms keep standing because they are not children
        // of those roots.
        if (nav) nav->rebake(engine.scene());
        if (!nav || nav->mesh().empty()) {
            problems.push_back(fmt::format("{}: the scene has no navigation mesh", scene));
            continue;
        }
        for (const LevelLayout& l : layouts)
            for (auto& p : check_level_navigation(l, nav->mesh())) problems.push_back(std::move(p));
    }
    for (const std::string& p : problems) log::error(p);
    return static_cast<int>(problems.size());
}

}  // namespace nw::game
