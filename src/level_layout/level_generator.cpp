/*
 * Turns level layouts into the JSON objects of a scene file. generate_scene is the entry: it
 * copies the template, adds shared objects the template lacks, appends what generate_level_objects
 * makes for each level by rising level number, and last ties the level manager and the tasks
 * button to the levels. Objects refer to each other by id text alone, so level_root_id, piece_id
 * and the suffixes added to them are what connects doors, pads, cards, messages and enemies. The
 * grid helpers settle where a cell lies: columns run along +x and rows along -z.
 */
#include "level_layout/level_generator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

namespace nw::game {

using nlohmann::json;

namespace {

// KEY_CARD's values, in its order: the card registry's integer operations take them.
const std::vector<std::string> card_order = {"RED",    "GREEN", "BLUE",   "YELLOW", "PURPLE", "BLACK",
                                             "WHITE",  "BRONZE", "SILVER", "GOLD",   "PLATINUM"};

// The index in card_order is the number the card registry is given, so the order of that list must
// not change: GREEN is 1, PLATINUM is 10. A colour that is not in the list gives 0, the same as
// RED.
int card_value(const std::string& color) {
    auto it = std::find(card_order.begin(), card_order.end(), color);
    return it == card_order.end() ? 0 : static_cast<int>(it - card_order.begin());
}

// Colour words of the cards, English and German, for the HUD messages.
std::pair<std::string, std::string> card_words(const std::string& color) {
    // Built once, on the first call. A colour without an entry is used as its own word in both
    // languages, so the message still has something to say.
    static const std::map<std::string, std::pair<std::string, std::string>> words = {
        {"RED", {"red", "rote"}},          {"GREEN", {"green", "grüne"}},   {"BLUE", {"blue", "blaue"}},
        {"YELLOW", {"yellow", "gelbe"}},   {"PURPLE", {"purple", "violette"}}, {"BLACK", {"black", "schwarze"}},
        {"WHITE", {"white", "weiße"}},     {"BRONZE", {"bronze", "bronzene"}}, {"SILVER", {"silver", "silberne"}},
        {"GOLD", {"gold", "goldene"}},     {"PLATINUM", {"platinum", "platinfarbene"}}};
    auto it = words.find(color);
    return it == words.end() ? std::pair<std::string, std::string>{color, color} : it->second;
}

// Builds a list of three numbers, the form used for positions, Euler angles and box sizes.
json vec3(float x, float y, float z) { return json::array({x, y, z}); }

// A position relative to the level's root, for objects that have the root as their parent. Row 2,
// column 3 lies 3 cells along +x and 2 cells along -z. The level's origin is left out on purpose:
// the root carries it already, and adding it here would shift the object twice. For world
// positions there is cell_center.
json local_of(Cell c, float y = 0) {
    return vec3(static_cast<float>(c.col) * layout_cell_size, y, -static_cast<float>(c.row) * layout_cell_size);
}

// One event call as the scene file holds it. The target is an object's id, as for SetActive, or an
// id with "#" and a component type when the operation belongs to a component, as in
// "level1/msg_open#MessengerClass".
json call(const std::string& target, const std::string& op) { return {{"target", target}, {"op", op}}; }
// The argument keeps its own JSON type: true is written as a boolean and 25 as a number.
template <typename T>
json call(const std::string& target, const std::string& op, T arg) {
    return {{"target", target}, {"op", op}, {"arg", arg}};
}

// Reads a whole number and falls back when the property is absent, so the caller's default is also
// the layout's default. The fallback for text that is no number keeps generating from throwing.
int int_prop(const Piece& p, const std::string& name, int fallback) {
    const std::string& v = p.prop(name);
    if (v.empty()) return fallback;
    try {
        return std::stoi(v);
    } catch (...) {
        return fallback;  // the parser refused such values already
    }
}

// "card:RED" -> {"card", "RED"}; "pin" -> {"pin", ""}.
std::pair<std::string, std::string> lock_of(const Piece& door) {
    // Without a colon the whole text is the kind, so a door with no lock gives two empty strings
    // and "none" stays "none". Callers test for "card" and "pin", and so treat both as unlocked.
    const std::string& lock = door.prop("lock");
    const size_t colon = lock.find(':');
    if (colon == std::string::npos) return {lock, ""};
    return {lock.substr(0, colon), lock.substr(colon + 1)};
}

// A message object that other objects call by its id with "#MessengerClass". json::array is
// spelled out around the single component because nlohmann::json decides from bare braces whether
// it builds an array or an object, and a list is wanted here.
json messenger(const std::string& id, const std::string& parent, const std::vector<std::string>& texts,
               const char* position = "CENTER") {
    return {{"id", id},
            {"name", "Message"},
            {"parent", parent},
            {"components", json::array({{{"type", "MessengerClass"}, {"texts", texts}, {"text_position", position}}})}};
}

// A flickering light takes a new brightness every 0.4 to 1.4 s, between a quarter of its
// intensity and all of it: about one flash every two seconds, far below the rate that can set
// off seizures.
constexpr float flicker_min_pause = 0.4f;
constexpr float flicker_max_pause = 1.4f;
constexpr float flicker_dim_share = 0.25f;

// A hint's task number: its place among the level's hints in symbol order.
int hint_task_number(const LevelLayout& L, const Piece& hint) {
    // Finds the hint by its address, not by its contents, so `hint` has to be the piece inside
    // this layout's legend; a copy would not be found and would give the number of hints. The
    // result has to agree with the index that names the entries of the hint screen.
    const auto hints = L.pieces(PieceKind::Hint);
    return static_cast<int>(std::find(hints.begin(), hints.end(), &hint) - hints.begin());
}

// "SPEAKER: text" -> {"SPEAKER", "text"}.
std::pair<std::string, std::string> dialog_line(const std::string& line) {
    // Only the first colon splits, so "GUARD: Wait: listen" gives "GUARD" and "Wait: listen". A
    // line without a colon is all text and has no speaker. When nothing but spaces follows the
    // colon the text is empty; that case is tested because substr would throw on npos.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return {"", line};
    const size_t start = line.find_first_not_of(' ', colon + 1);
    return {line.substr(0, colon), start == std::string::npos ? std::string() : line.substr(start)};
}

// The calls that wake the level's enemies whose `wake` names `symbol`, and say so.
json wake_calls(const LevelLayout& L, char symbol) {
    // One call for each cell an enemy stands on, since each cell has become an object with its own
    // id. The message is added only if some enemy wakes, so a piece that wakes nobody gets an
    // empty list. This also keeps the target valid: msg_wakes is made whenever an enemy has a
    // `wake`.
    json calls = json::array();
    for (const Piece* e : L.pieces(PieceKind::Enemy))
        if (e->prop("wake") == std::string(1, symbol))
            for (size_t i = 0; i < e->cells.size(); ++i) calls.push_back(call(piece_id(L, *e, i), "SetActive", true));
    if (!calls.empty()) calls.push_back(call(level_root_id(L) + "/msg_wakes#MessengerClass", "ShowHUDMessage"));
    return calls;
}

}  // namespace

// Levels stand side by side along x: level 1 at 0, level 3 at twice the spacing. Numbers below 1
// are treated as 1, so the origin is never negative.
std::array<float, 3> level_origin(const LevelLayout& layout) {
    return {static_cast<float>(std::max(layout.level, 1) - 1) * layout_level_spacing, 0, 0};
}

// The world position of a cell's middle on the floor. Rows are subtracted because they count away
// from the origin along -z; cell_of is the inverse and has to change together with this.
std::array<float, 3> cell_center(const LevelLayout& layout, Cell cell) {
    auto o = level_origin(layout);
    return {o[0] + static_cast<float>(cell.col) * layout_cell_size, 0, o[2] - static_cast<float>(cell.row) * layout_cell_size};
}

// Cell centres lie on whole multiples of the cell size, so half a cell is added before rounding
// down. A point 0.4 cells east of the origin gives floor(0.9) = column 0, one 0.6 cells east gives
// floor(1.1) = column 1. floor also rounds points west of the grid down to -1, where a plain cast
// would put some of them in column 0.
Cell cell_of(const LevelLayout& layout, float x, float z) {
    auto o = level_origin(layout);
    const float half = layout_cell_size / 2;
    return {static_cast<int>(std::floor((o[2] - z + half) / layout_cell_size)),
            static_cast<int>(std::floor((x - o[0] + half) / layout_cell_size))};
}

// The root and the rooms are two separate objects with ids of their own. That lets the level's
// pieces be switched off while its floor and walls stay.
std::string level_root_id(const LevelLayout& layout) { return fmt::format("level{}", layout.level); }
std::string level_rooms_id(const LevelLayout& layout) { return fmt::format("level{}_rooms", layout.level); }

// The id has to come out the same wherever a piece is named, because calls and references repeat
// it as text. A lower-case symbol gets an underscore, so 'a' ends in "a_" and 'A' in "A". Only a
// piece with several cells gets a number, counted from 1: the second cell of 'A' ends in "A2".
// Giving a piece a second cell therefore also changes the id of its first.
std::string piece_id(const LevelLayout& layout, const Piece& piece, size_t occurrence) {
    std::string symbol(1, piece.symbol);
    // Ids are case-blind on some file systems' tools; keep upper and lower apart plainly.
    if (piece.symbol >= 'a' && piece.symbol <= 'z') symbol = fmt::format("{}_", piece.symbol);
    std::string id = fmt::format("{}/{}_{}", level_root_id(layout), piece_kind_name(piece.kind), symbol);
    if (piece.cells.size() > 1) id += fmt::format("{}", occurrence + 1);
    return id;
}

// The turn that sets a door across its passage: 0 when the walls are west and east of the cell, 90
// when they are north and south. If both pairs are walls, west and east win. Without a facing pair
// there is no answer; the level check reports this, and the generator falls back to 0.
std::optional<int> door_yaw(const LevelLayout& layout, Cell c) {
    if (layout.is_wall({c.row, c.col - 1}) && layout.is_wall({c.row, c.col + 1})) return 0;
    if (layout.is_wall({c.row - 1, c.col}) && layout.is_wall({c.row + 1, c.col})) return 90;
    return std::nullopt;
}

// Returns the step from the cell to the first wall found, in the order west, north, east, south.
// The order decides on which wall a pad in a corner hangs: with walls west and north it is the
// west one.
std::optional<Cell> pad_wall_direction(const LevelLayout& layout, Cell c) {
    for (Cell d : {Cell{0, -1}, Cell{-1, 0}, Cell{0, 1}, Cell{1, 0}})
        if (layout.is_wall({c.row + d.row, c.col + d.col})) return d;
    return std::nullopt;
}

namespace {

// A box renderer with the mode's material for `key`, if the style names one.
json renderer(const json& style, const char* key) {
    // Without a material in the style the "materials" entry is left out, so callers can test for
    // it. Anything in the style that is not text is ignored in the same way.
    json r = {{"type", "MeshRenderer"}, {"shape", "Box"}};
    if (style.is_object() && style.contains(key) && style[key].is_string()) r["materials"] = json::array({style[key]});
    return r;
}

}  // namespace

// Makes all objects of one level as a flat list, where "parent" gives the tree. The shared parts
// come first (root, spawn, goal, messages, registries), then one group for each cell a piece
// stands on, and the rooms last. `style` supplies the material names and the flow_controller flag,
// which generate_scene sets beforehand.
json generate_level_objects(const LevelLayout& L, const json& style) {
    const std::string root = level_root_id(L);
    const std::string rooms = level_rooms_id(L);
    const auto origin = level_origin(L);
    const std::string title = L.title.empty() ? root : L.title.front();
    json objects = json::array();

    // The root starts inactive and the level's own objects hang under it, so switching this one
    // object brings the level in or takes it away. Only the rooms stand apart from it.
    objects.push_back({{"//", fmt::format("Level {} of {}, generated from {}: edit the layout, not this.", L.level,
                                          L.scene, L.source)},
                       {"id", root},
                       {"name", fmt::format("Level {} {}", L.level, title)},
                       {"active", false},
                       {"position", vec3(origin[0], origin[1], origin[2])}});
    // The spawn's id is the one generate_scene lists for the level manager, so both places have to
    // use the same suffix.
    objects.push_back({{"id", root + "/spawn"},
                       {"name", "Spawn"},
                       {"parent", root},
                       {"position", local_of(L.spawn)},
                       {"euler", vec3(0, static_cast<float>(L.facing), 0)}});
    objects.push_back({{"id", root + "/goal"},
                       {"name", "Goal"},
                       {"parent", root},
                       {"position", local_of(L.goal, 1)},
                       // The player walking in completes the level through the scene's flow controller.
                       {"components", json::array({{{"type", "BoxCollider"}, {"size", vec3(1.6f, 2, 1.6f)}, {"is_trigger", true}},
                                                   {{"type", "leveltrigger"}, {"playerTag", "Player"}},
                                                   {{"type", "Light"}, {"color", json::array({0.3, 1, 0.4, 1})},
                                                    {"intensity", 0.8}, {"range", 3}}})}});

    // Messages the doors and cards show.
    objects.push_back(messenger(root + "/msg_locked", root, {"It is locked.", "Es ist verschlossen."}));
    objects.push_back(messenger(root + "/msg_open", root, {"The lock clicks open.", "Das Schloss springt auf."}, "LOW_MIDDLE"));

    // The mission line shows as the level starts, in the player's language.
    if (auto m = L.texts.find("mission"); m != L.texts.end() && !m->second.empty()) {
        objects.push_back(messenger(root + "/msg_mission", root, m->second, "TOP_MIDDLE"));
        // The event sits on an object under the inactive root, so it waits until the level is
        // switched on instead of firing when the scene loads.
        objects.push_back({{"id", root + "/start"},
                           {"name", "Level Start"},
                           {"parent", root},
                           {"components", json::array({{{"type", "EventScript"},
                                                        {"OnEnableEvent", json::array({call(root + "/msg_mission#MessengerClass",
                                                                                            "ShowHUDMessage")})}}})}});
    }

    // The hint screen: one task entry per hint piece, in symbol order.
    if (const auto hints = L.pieces(PieceKind::Hint); !hints.empty()) {
        // `list` holds the entries' ids for the screen, while `overrides` sets up the same entries
        // inside the prefab. Both are filled from one index, which is also the number
        // hint_task_number returns, so that stepping on a hint ticks off its own line.
        json list = json::array();
        json overrides = json::object();
        for (size_t i = 0; i < hints.size(); ++i) {
            const std::string entry = fmt::format("panel/list/hint_{}", i);
            list.push_back(root + "/hints/" + entry);  // a reference in an override names the scene's object
            // The screen shows the first language of a hint's text. If that is empty the line
            // becomes "Task 1", "Task 2" and so on, counted from 1 while taskNum counts from 0.
            const auto texts = split_languages(hints[i]->prop("text"));
            overrides[entry] = {{"components", {{"ColorChange", {{"taskNum", static_cast<int>(i)}}}}}};
            overrides[entry + "/text"] = {{"components",
                                           {{"Text", {{"text", texts.empty() || texts.front().empty() ? fmt::format("Task {}", i + 1)
                                                                                                       : texts.front()}}}}}};
        }
        overrides[""] = {{"components", {{"HintCanvas", {{"totalTask", static_cast<int>(hints.size())}, {"hintTextString", list}}}}}};
        objects.push_back({{"prefab", "hint_screen"}, {"id", root + "/hints"}, {"parent", root}, {"overrides", overrides}});
    }

    // The opening dialog: speaker A's and B's lines take turns, a pair at a time; each box is
    // named after its speaker (subtitles name the speaker by the box).
    if (auto d = L.texts.find("dialog"); d != L.texts.end() && !d->second.empty()) {
        const auto& lines = d->second;
        // The number of pairs, rounded up: three lines give (3 + 1) / 2 = 2, and in the second
        // pair only speaker A has a line. Lines beyond max_dialog_lines are neither counted nor
        // written.
        json story = {{"dialogNumber", static_cast<int>((std::min(lines.size(), max_dialog_lines) + 1) / 2)}};
        for (size_t i = 0; i < lines.size() && i < max_dialog_lines; ++i) {
            const auto texts = split_languages(dialog_line(lines[i]).second);
            story[fmt::format("dialog_{}_Text_{}", i % 2 == 0 ? 'A' : 'B', i / 2 + 1)] = texts.empty() ? std::string() : texts.front();
        }
        // The box names come from the first two lines alone. Reading lines[0] is allowed because
        // the branch is entered only with at least one line; box_b keeps the prefab's name if
        // there is no second.
        json overrides = {{"", {{"components", {{"StoryMode", story}}}}}, {"box_a", {{"name", dialog_line(lines[0]).first}}}};
        if (lines.size() > 1) overrides["box_b"] = {{"name", dialog_line(lines[1]).first}};
        objects.push_back({{"prefab", "dialog_panel"}, {"id", root + "/dialog"}, {"parent", root}, {"overrides", overrides}});
    }

    // A timed level counts down on the screen; the flow controller ends it when time is up.
    // (Without a flow controller nothing would end it: check reports such a level.)
    if (L.time_limit > 0 && style.is_object() && style.value("flow_controller", false))
        objects.push_back({{"prefab", "level_timer"},
                           {"id", root + "/timer"},
                           {"parent", root},
                           {"overrides",
                            {{"", {{"components", {{"TimeClock", {{"totalTime", L.time_limit}, {"timeLeft", L.time_limit}}}}}}}}}});
    // One message is shared by all waking enemies of the level. The condition is the counterpart
    // of wake_calls, which refers to this id only when such an enemy exists.
    if (std::any_of(L.legend.begin(), L.legend.end(),
                    [](const auto& e) { return e.second.kind == PieceKind::Enemy && !e.second.prop("wake").empty(); }))
        objects.push_back(messenger(root + "/msg_wakes", root, {"Something stirs in the dark. Run!", "Etwas regt sich in der Dunkelheit. Lauf!"}));

    // The card registry lists the level's cards in symbol order; the PIN registry one entry
    // per PIN number the pads and notes use.
    std::vector<const Piece*> cards = L.pieces(PieceKind::Card);
    // A level without cards gets no registry; nothing refers to one then, as only card pickups
    // call it.
    if (!cards.empty()) {
        json list = json::array();
        for (const Piece* c : cards) list.push_back({{"Card", c->prop("color").empty() ? "RED" : c->prop("color")}});
        objects.push_back({{"id", root + "/cards"},
                           {"name", "Card Registry"},
                           {"parent", root},
                           {"components", json::array({{{"type", "LEVEL_CardHandler"}, {"cards_in_level", list}}})}});
    }
    // `pins` becomes the highest PIN number in use plus one, because pads and notes refer to the
    // registry's entries by position. A level that uses only PINs 0 and 2 thus gets three entries,
    // and the unused one in the middle keeps 2 in its place.
    int pins = 0;
    std::map<int, int> pin_digits;
    for (const Piece* p : L.pieces(PieceKind::Pad)) {
        const int pin = int_prop(*p, "pin", 0);
        pins = std::max(pins, pin + 1);
        // The pad decides how long its PIN is. The length is kept between 1 and 9, so `digits=12`
        // gives 9, and a pad without the property gets 4.
        pin_digits[pin] = std::clamp(int_prop(*p, "digits", 4), 1, 9);
    }
    // Notes can raise the count as well, so that a note's PIN has an entry even if no pad uses the
    // number.
    for (const Piece* n : L.pieces(PieceKind::Note)) pins = std::max(pins, int_prop(*n, "pin", 0) + 1);
    if (pins > 0) {
        json list = json::array();
        for (int i = 0; i < pins; ++i) {
            // Both length limits get the same value, so the random PIN has exactly this many
            // digits. A number that only a note uses, or nobody, gets 4.
            const int digits = pin_digits.count(i) ? pin_digits[i] : 4;
            list.push_back({{"pin", std::string(static_cast<size_t>(digits), '0')},
                            {"random", true},
                            {"min_random_length", digits},
                            {"max_random_length", digits}});
        }
        objects.push_back({{"id", root + "/pins"},
                           {"name", "PIN Registry"},
                           {"parent", root},
                           {"components", json::array({{{"type", "LEVEL_pins_handler"}, {"level_pins", list}}})}});
    }

    // Doors by lock, for the cards and pads that open them.
    std::map<std::string, std::vector<const Piece*>> doors_by_card;
    // Gathered before the legend is walked, because a card may come before its doors in symbol
    // order and needs their ids for its pickup calls.
    for (const Piece* d : L.pieces(PieceKind::Door)) {
        auto [kind, value] = lock_of(*d);
        if (kind == "card") doors_by_card[value].push_back(d);
    }

    // Each cell of a piece becomes an object of its own, with the id piece_id gives for that
    // occurrence. A legend symbol without cells makes nothing.
    for (const auto& [symbol, p] : L.legend) {
        for (size_t i = 0; i < p.cells.size(); ++i) {
            const Cell cell = p.cells[i];
            const std::string id = piece_id(L, p, i);
            switch (p.kind) {
            case PieceKind::Door: {
                auto [lock, value] = lock_of(p);
                // Any lock text other than "card" or "pin" leaves the door unlocked;
                // check_level_layout is what refuses misspelt ones.
                const bool locked = lock == "card" || lock == "pin";
                json main = {{"locked", locked ? "LOCKED" : "UNLOCKED"},
                             {"closing_type", p.prop("closing").empty() ? "AUTO_CLOSE" : p.prop("closing")}};
                // The closing time is written only when the layout gives one, so otherwise the
                // prefab's own value holds.
                if (!p.prop("time").empty()) main["time_to_timed_close"] = int_prop(p, "time", 5);
                if (locked) {
                    std::string denial = root + "/msg_locked";
                    // A card door answers with the message naming its colour, and a PIN door with
                    // the general one. The coloured message is made along with the card, so it
                    // exists only if the level has a card of that colour.
                    if (lock == "card") denial = root + "/msg_needs_" + value;
                    main["OnOpenDenial"] = json::array({call(denial + "#MessengerClass", "ShowHUDMessage")});
                }
                json trigger = {{"type", p.prop("trigger").empty() ? "PROXIMITY" : p.prop("trigger")}};
                if (!p.prop("direction").empty()) trigger["direction"] = p.prop("direction");
                json door_overrides = {{"", {{"components", {{"DoorMain", main}}}}},
                                       {"trigger", {{"components", {{"DoorTriggerClass", trigger}}}}}};
                // A ray starting inside a volume does not hit it: a ray door's volume is a thin
                // slab around the leaf, so a player standing in front of it looks at it.
                if (trigger["type"] == "RAY_MANUAL")
                    door_overrides["trigger"]["components"]["BoxCollider"] = {{"size", vec3(2, 2, 0.6f)}};
                // The renderer is built only to learn the style's door material. If there is none
                // the leaf is not overridden and keeps the prefab's look.
                if (json leaf = renderer(style, "door_material"); leaf.contains("materials"))
                    door_overrides["leaf"] = {{"components", {{"MeshRenderer", {{"materials", leaf["materials"]}}}}}};
                objects.push_back({{"prefab", "door"},
                                   {"id", id},
                                   {"parent", root},
                                   {"name", fmt::format("Door {}", symbol)},
                                   {"position", local_of(cell)},
                                   {"euler", vec3(0, static_cast<float>(door_yaw(L, cell).value_or(0)), 0)},
                                   {"overrides", door_overrides}});
                break;
            }
            case PieceKind::Card: {
                const std::string color = p.prop("color").empty() ? "RED" : p.prop("color");
                const auto [en, de] = card_words(color);
                // The list is the order in which the pickup's calls are written: the card is
                // registered and hidden, then its doors unlock, the message shows and the waiting
                // enemies wake. The colour travels as its number from card_value.
                json pickup = json::array({call(root + "/cards#LEVEL_CardHandler", "UE_PickupKeyCardByEnum", card_value(color)),
                                           call(id, "SetActive", false)});
                for (const Piece* d : doors_by_card[color]) pickup.push_back(call(piece_id(L, *d) + "#DoorMain", "UnlockDoor"));
                pickup.push_back(call(id + "_msg#MessengerClass", "ShowHUDMessage"));
                for (auto& c : wake_calls(L, symbol)) pickup.push_back(std::move(c));
                objects.push_back({{"prefab", "key_card"},
                                   {"id", id},
                                   {"parent", root},
                                   {"name", fmt::format("{} Key Card", en)},
                                   {"position", local_of(cell)},
                                   {"overrides", {{"", {{"components", {{"CardInSceneHandler", {{"OnPickup", pickup}}}}}}}}}});
                // The message hangs under the level's root and not under the card, since the
                // pickup switches the card itself off.
                objects.push_back(messenger(id + "_msg", root,
                                            {fmt::format("You take the {} key card.", en),
                                             fmt::format("Du nimmst die {} Schlüsselkarte.", de)},
                                            "LOW_MIDDLE"));
                // Made only when some door wants this colour. Its id has to match the denial text
                // that the door case puts together from the lock.
                if (!doors_by_card[color].empty())
                    objects.push_back(messenger(root + "/msg_needs_" + color, root,
                                                {fmt::format("The door needs the {} key card.", en),
                                                 fmt::format("Die Tür braucht die {} Schlüsselkarte.", de)}));
                break;
            }
            case PieceKind::Pad: {
                // A pad without a wall is treated as if the wall were to the west, so a layout
                // that fails the check still generates.
                const Cell d = pad_wall_direction(L, cell).value_or(Cell{0, -1});
                // The pad's own +z faces away from its wall, into the cell.
                const int yaw = d.col == -1 ? 90 : d.col == 1 ? 270 : d.row == -1 ? 180 : 0;
                // The wall's face is half a cell from the cell's centre; stopping 0.05 short of it
                // keeps the pad just in front of the wall. For the same reason as the turn, the
                // column step is added to x and the row step is subtracted from z.
                const float reach = layout_cell_size / 2 - 0.05f;
                auto pos = local_of(cell, 1.3f);
                pos[0] = pos[0].get<float>() + static_cast<float>(d.col) * reach;
                pos[2] = pos[2].get<float>() - static_cast<float>(d.row) * reach;
                // The prefab's own OnCorrect and OnWrong (lamp, hiding, sounds) stay as they are;
                // a right PIN also fires its child "opens", which gets what this PIN opens.
                json opens = json::array();
                // If door= names no piece, the calls for the door are left out and the message
                // still shows. The unlock is listed before the attempt to open, so that the door
                // is no longer locked when it is asked.
                if (const Piece* door = L.piece(p.prop("door").empty() ? '\0' : p.prop("door")[0])) {
                    opens.push_back(call(piece_id(L, *door) + "#DoorMain", "UnlockDoor"));
                    opens.push_back(call(piece_id(L, *door) + "#DoorMain", "UEI_TryToOpen", 0));
                }
                opens.push_back(call(root + "/msg_open#MessengerClass", "ShowHUDMessage"));
                for (auto& c : wake_calls(L, symbol)) opens.push_back(std::move(c));
                json pad = {{"pin_index", int_prop(p, "pin", 0)},
                            {"wrong_message", {"Wrong PIN. Tries left: ", "Falscher Code. Versuche übrig: "}},
                            {"correct_message", {"Access granted", "Zugang gewährt"}},
                            {"lock_message", {"Locked ", "Gesperrt "}},
                            {"max_wrong_counter", int_prop(p, "tries", 3)}};
                objects.push_back({{"prefab", "pin_pad_wall"},
                                   {"id", id},
                                   {"parent", root},
                                   {"name", fmt::format("Wall Pad {}", symbol)},
                                   {"position", pos},
                                   {"euler", vec3(0, static_cast<float>(yaw), 0)},
                                   {"overrides", {{"", {{"components", {{"PINpad", pad}}}}},
                                                  {"opens", {{"components", {{"EventScript", {{"OnCustomEvent", opens}}}}}}}}}});
                break;
            }
            case PieceKind::Note: {
                // The phrase is only the sentence on the note. The digits come from the registry
                // through pin_id, so they can differ from game to game while the text stays the
                // same.
                std::vector<std::string> phrase = p.prop("text").empty()
                                                      ? std::vector<std::string>{"Someone scribbled a code:",
                                                                                 "Jemand hat einen Code notiert:"}
                                                      : split_languages(p.prop("text"));
                objects.push_back({{"prefab", "pin_note"},
                                   {"id", id},
                                   {"parent", root},
                                   {"position", local_of(cell, 0.9f)},
                                   {"overrides",
                                    {{"", {{"components", {{"PINNote", {{"pin_id", int_prop(p, "pin", 0)}, {"note_phrase", phrase}}}}}}}}}});
                break;
            }
            case PieceKind::SimpleDoor: {
                // Door and key refer to each other: the door's zone gets the key object's id here,
                // and the key gets the zone's DoorController in its own case. If several keys name
                // the door, the last one in symbol order is used.
                std::string key;
                for (const Piece* k : L.pieces(PieceKind::Key))
                    if (k->prop("door") == std::string(1, symbol)) key = piece_id(L, *k);
                // The id of the HUD text is fixed, so a scene with simple doors needs an object
                // "hud/prompt". generate_scene adds one, together with "hud/key_note" for the
                // keys, when the template has no "hud".
                json zone = {{"txtToDisplay", "hud/prompt"}};
                if (!key.empty()) zone["keyObject"] = key;
                objects.push_back({{"prefab", "simple_door"},
                                   {"id", id},
                                   {"parent", root},
                                   {"name", fmt::format("Simple Door {}", symbol)},
                                   {"position", local_of(cell)},
                                   {"euler", vec3(0, static_cast<float>(door_yaw(L, cell).value_or(0)), 0)},
                                   {"overrides", {{"zone", {{"components", {{"DoorController", zone}}}}}}}});
                break;
            }
            case PieceKind::Key: {
                json key = {{"txtToDisplay", "hud/key_note#Text"}};
                if (const Piece* door = L.piece(p.prop("door").empty() ? '\0' : p.prop("door")[0]))
                    key["DC"] = piece_id(L, *door) + "/zone#DoorController";
                objects.push_back({{"prefab", "door_key"},
                                   {"id", id},
                                   {"parent", root},
                                   {"position", local_of(cell, 0.5f)},
                                   {"overrides", {{"", {{"components", {{"KeyController", key}}}}}}}});
                break;
            }
            case PieceKind::Light: {
                json color = json::array({1.0, 0.85, 0.6, 1.0});
                if (!p.prop("color").empty()) {
                    color = json::array();
                    std::string c = p.prop("color");
                    size_t start = 0;
                    while (start <= c.size()) {
                        size_t comma = c.find(',', start);
                        try {
                            // Reads numbers between commas. For the last one `comma` is npos, so
                            // the length runs past the end and substr stops at the end of the
                            // text. A part that is no number counts as 1, and missing ones are
                            // filled up with 1: "1,0.5" becomes 1, 0.5, 1, 1.
                            color.push_back(std::stof(c.substr(start, comma - start)));
                        } catch (...) {
                            color.push_back(1.0);
                        }
                        if (comma == std::string::npos) break;
                        start = comma + 1;
                    }
                    while (color.size() < 4) color.push_back(1.0);
                }
                float intensity = 1;
                // Text that is no number leaves the intensity at 1, since std::stof throws before
                // anything is assigned.
                try {
                    if (!p.prop("intensity").empty()) intensity = std::stof(p.prop("intensity"));
                } catch (...) {
                }
                json light_components = json::array({{{"type", "Light"}, {"color", color}, {"intensity", intensity}, {"range", 8}}});
                // The flicker is tied to the light's own intensity, so a lamp of 0.8 swings
                // between 0.2 and 0.8 and never gets brighter than a steady one. Values other than
                // "yes" give a steady light.
                if (p.prop("flicker") == "yes")
                    light_components.push_back({{"type", "QT_LightBlink"},
                                                {"MinTime", flicker_min_pause},
                                                {"MaxTime", flicker_max_pause},
                                                {"MinIntensity", intensity * flicker_dim_share},
                                                {"MaxIntensity", intensity}});
                objects.push_back({{"id", id},
                                   {"name", p.prop("flicker") == "yes" ? "Flickering Light" : "Ceiling Light"},
                                   {"parent", root},
                                   {"position", local_of(cell, 2.7f)},
                                   {"components", light_components}});
                break;
            }
            case PieceKind::Enemy: {
                // The prefab's creature chases on the navigation mesh; its bite volume takes
                // `damage` hit points from the player each time the player comes into reach.
                float speed = 1.5f;  // the player walks at 2 m/s: an enemy below that can be outrun
                // Unreadable text keeps the default, which is the same 1.5 that check_level_layout
                // assumes for an empty speed; the two have to change together.
                try {
                    if (!p.prop("speed").empty()) speed = std::stof(p.prop("speed"));
                } catch (...) {
                }
                const int damage = int_prop(p, "damage", 25);
                // The call goes to the object with the id "player", so a template that brings its
                // own player has to give it this id.
                json bite = {{"OnTriggerEnterEvent", json::array({call("player#FirstPersonPlayer", "ApplyDamage", damage)})}};
                // An enemy with `wake` stays away until that piece is used (a card taken, a PIN
                // typed right): then it comes out and hunts.
                objects.push_back({{"prefab", "enemy"},
                                   {"id", id},
                                   {"parent", root},
                                   {"active", p.prop("wake").empty()},
                                   {"position", local_of(cell)},
                                   {"overrides", {{"", {{"components", {{"NavAgent", {{"speed", speed}}}}}}},
                                                  {"bite", {{"components", {{"OnTriggerEnvent", bite}}}}}}}});
                break;
            }
            case PieceKind::Hint: {
                // Walking onto the hint's cell completes its task: the entry of the level's hint
                // screen ticks itself off, once; enemies waiting for this hint come out.
                const int task = hint_task_number(L, p);
                // The hint switches itself off as part of its event, so that walking over the cell
                // again does not repeat the calls. The entry's path has to match the one built for
                // the hint screen above.
                json reached = json::array({call(fmt::format("{}/hints/panel/list/hint_{}#ColorChange", root, task), "ChangeMyColor"),
                                            call(id, "SetActive", false)});
                for (auto& c : wake_calls(L, symbol)) reached.push_back(std::move(c));
                objects.push_back({{"id", id},
                                   {"name", fmt::format("Task {}", task + 1)},
                                   {"parent", root},
                                   {"position", local_of(cell, 1)},
                                   {"components",
                                    json::array({{{"type", "BoxCollider"}, {"size", vec3(1.8f, 2, 1.8f)}, {"is_trigger", true}},
                                                 {{"type", "OnTriggerEnvent"}, {"otherTag", "Player"}, {"OnTriggerEnterEvent", reached}}})}});
                break;
            }
            }
        }
    }

    // Floor and walls: one floor slab under the grid, and one wall box per run of '#' along a row.
    json room_objects = json::array();
    // The grid's outer size. The first cell's centre is at 0 and not its edge, so the floor's
    // middle is half a cell less than half the size: with 5 columns it is 2.5 - 0.5 = 2, the
    // centre of column 2. The slab is 1 thick and lies at -0.5, which puts its top at height 0,
    // where the pieces stand.
    const float w = static_cast<float>(L.cols()) * layout_cell_size;
    const float d = static_cast<float>(L.rows()) * layout_cell_size;
    room_objects.push_back({{"id", rooms + "/floor"},
                            {"name", "Floor"},
                            {"parent", rooms},
                            {"position", vec3(w / 2 - layout_cell_size / 2, -0.5f, -(d / 2 - layout_cell_size / 2))},
                            {"components", json::array({{{"type", "BoxCollider"}, {"size", vec3(w, 1, d)}},
                                                        renderer(style, "floor_material")})}});
    for (int r = 0; r < L.rows(); ++r) {
        int c = 0;
        while (c < L.cols()) {
            // Open cells are stepped over one by one, while a wall cell starts a run that is taken
            // in one go. Joining a run into one box keeps the number of colliders low and leaves
            // no seams along the row.
            if (!L.is_wall({r, c})) {
                ++c;
                continue;
            }
            // `end` becomes the last column of the run. The search has no limit of its own and
            // relies on is_wall answering false beyond the last column.
            int end = c;
            while (L.is_wall({r, end + 1})) ++end;
            const float len = static_cast<float>(end - c + 1) * layout_cell_size;
            // The middle between the first and last cell of the run: columns 2 to 4 give length 3
            // and centre 3, columns 2 to 3 give length 2 and centre 2.5. Dividing as float keeps
            // that half.
            const float x = (static_cast<float>(c + end) / 2) * layout_cell_size;
            room_objects.push_back({{"id", fmt::format("{}/wall_{}_{}", rooms, r, c)},
                                    {"name", "Wall"},
                                    {"parent", rooms},
                                    {"position", vec3(x, layout_wall_height / 2, -static_cast<float>(r) * layout_cell_size)},
                                    {"components", json::array({{{"type", "BoxCollider"}, {"size", vec3(len, layout_wall_height, layout_cell_size)}},
                                                                renderer(style, "wall_material")})}});
            // Continues behind the run, so that no wall cell ends up in two boxes.
            c = end + 1;
        }
    }
    // The rooms get the same origin as the level's root but no parent, and they are not set
    // inactive. The parent goes into the list first and its floor and walls follow.
    objects.push_back({{"id", rooms},
                       {"name", fmt::format("Level {} Rooms", L.level)},
                       {"position", vec3(origin[0], origin[1], origin[2])}});
    for (auto& o : room_objects) objects.push_back(std::move(o));
    return objects;
}

// Works on a copy, so the template stays as it was. Objects that the template already has under
// the expected ids are kept and not made a second time, which lets a mode bring its own player,
// level master or HUD. The same template and layouts give the same scene, and the level check
// relies on this when it compares the result with the file.
json generate_scene(const json& scene_template, const std::vector<LevelLayout>& levels) {
    json scene = scene_template;
    json style = scene.value("layout", json::object());
    if (!style.is_object()) style = json::object();
    // The style is input for the generator only, so it is taken out and does not reach the scene
    // file.
    scene.erase("layout");
    json& objects = scene["objects"];
    if (!objects.is_array()) objects = json::array();
    // Looks at the list as it is at the moment of the call, so it also finds objects added further
    // up, such as the player the lantern needs.
    auto has_id = [&](const std::string& id) {
        return std::any_of(objects.begin(), objects.end(), [&](const json& o) { return o.value("id", "") == id; });
    };
    std::vector<const LevelLayout*> ordered;
    // Sorted by level number so that the result does not depend on the order in which the files
    // were read. Pointers are sorted because the caller's list is const.
    for (const LevelLayout& l : levels) ordered.push_back(&l);
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->level < b->level; });

    // Overwrites whatever the template's style says, so the flag follows from the objects really
    // there: a game_manager prefab or a GameManager component written out. Without either, timed
    // levels get no timer object.
    style["flow_controller"] = std::any_of(objects.begin(), objects.end(), [](const json& o) {
        if (o.value("prefab", "") == "game_manager") return true;
        for (const json& c : o.value("components", json::array()))
            if (c.value("type", "") == "GameManager") return true;
        return false;
    });

    // The player starts at the spawn of the lowest level, in world coordinates, since this object
    // has no parent. Without any level there is no spawn to use and no player is added.
    if (!has_id("player") && !ordered.empty()) {
        const auto at = cell_center(*ordered.front(), ordered.front()->spawn);
        objects.push_back({{"prefab", "player"},
                           {"id", "player"},
                           {"position", vec3(at[0], at[1], at[2])},
                           {"euler", vec3(0, static_cast<float>(ordered.front()->facing), 0)}});
    }
    if (!has_id("level_master"))
        objects.push_back({{"id", "level_master"},
                           {"name", "Level Master"},
                           {"components", json::array({{{"type", "CommonScript"}, {"player", "player"}}})}});
    if (!has_id("hud")) {
        objects.push_back({{"id", "hud"},
                           {"name", "HUD"},
                           {"components", json::array({{{"type", "Canvas"}, {"sorting_order", 5}},
                                                       {{"type", "CanvasScaler"}, {"ui_scale_mode", "ScaleWithScreenSize"}}})}});
        // Two empty text lines, centred at 20 and 28 percent of the screen's height so that they
        // do not cover each other. Simple doors and keys point at them by these ids.
        for (const auto& [id, y] : {std::pair<const char*, float>{"hud/prompt", 0.2f}, {"hud/key_note", 0.28f}})
            objects.push_back({{"id", id},
                               {"name", id == std::string("hud/prompt") ? "Prompt" : "Key Note"},
                               {"parent", "hud"},
                               {"components", json::array({{{"type", "RectTransform"}, {"anchor_min", json::array({0.5, y})},
                                                            {"anchor_max", json::array({0.5, y})}, {"size_delta", json::array({300, 30})}},
                                                           {{"type", "Text"}, {"text", ""}, {"alignment", "MiddleCenter"},
                                                            {"color", json::array({1, 1, 1, 1})}}})}});
    }

    // The mode's weather: WeatherController's set-up by number (the style's "weather"), the
    // template's moonlight as its light, and a rain sound it switches on. In the night-and-rain
    // set-up the player's lantern (tagged "HeadLight") comes on a little after the start.
    if (const json weather = style.value("weather", json::object()); weather.contains("isDay")) {
        // Rain belongs to the set-ups 2 and 4, and the lantern to 4 alone. Without "isDay" in the
        // style's weather the whole block is left out.
        const int set_up = weather.value("isDay", 0);
        const bool rain = set_up == 2 || set_up == 4;
        objects.push_back({{"id", "rain"},
                           {"name", "Rain"},
                           {"active", false},
                           {"components", json::array({{{"type", "AudioSource"}, {"clip", "rain_hiss"}, {"loop", true}, {"volume", 0.5}}})}});
        json controller = {{"type", "WeatherController"}, {"skynight", "night_sky"}, {"skyday", "day_sky"},
                           {"isDay", set_up},  {"rain", "rain"}};
        if (weather.contains("light")) controller["dLight"] = weather["light"];
        objects.push_back({{"id", "weather"}, {"name", rain ? "Weather (rain)" : "Weather"}, {"components", json::array({controller})}});
        // The lantern hangs on the player, so it needs an object with that id. The tag sits on the
        // lantern itself, while the light is a child that starts switched off.
        if (set_up == 4 && has_id("player")) {
            objects.push_back({{"id", "lantern"}, {"name", "Lantern"}, {"tag", "HeadLight"}, {"parent", "player"},
                               {"position", vec3(0.3f, 1.3f, 0.3f)}});
            objects.push_back({{"id", "lantern/light"},
                               {"name", "Lantern Light"},
                               {"parent", "lantern"},
                               {"active", false},
                               {"components", json::array({{{"type", "Light"}, {"color", json::array({1, 0.75, 0.45, 1})},
                                                            {"intensity", 0.9}, {"range", 7}}})}});
        }
    }

    // Two lists that run in step: entry i of both belongs to the same level, so they have to be
    // filled in one loop and in the same order.
    json level_refs = json::array(), spawn_refs = json::array();
    for (const LevelLayout* l : ordered) {
        for (auto& o : generate_level_objects(*l, style)) objects.push_back(std::move(o));
        level_refs.push_back(level_root_id(*l));
        spawn_refs.push_back(level_root_id(*l) + "/spawn");
    }
    // The HUD's tasks button shows the hint screen of the level being played.
    json show_hints = json::array();
    // One button serves all levels: a click switches on the screen of each level that has hints.
    // The screens hang under their levels' roots, so those of levels that are switched off stay
    // hidden.
    for (const LevelLayout* l : ordered)
        if (!l->pieces(PieceKind::Hint).empty()) show_hints.push_back(call(level_root_id(*l) + "/hints", "SetActive", true));
    // Runs after the levels are appended, because the lists it hands out are complete only then.
    for (json& o : objects) {
        // Replaces the button's OnClick as a whole and creates the steps of the path that are
        // missing. With no hints in any level the HUD is left as the template has it.
        if (o.value("prefab", "") == "hud" && !show_hints.empty())
            o["overrides"]["tasks"]["components"]["Button"]["OnClick"] = show_hints;
        if (!o.contains("components")) continue;
        for (json& c : o["components"])
            if (c.value("type", "") == "LevelManager") {
                // Replaces whatever the template had in both lists. Only a LevelManager written
                // among an object's own components is found; one that comes with a prefab is not
                // visible here.
                c["levels"] = level_refs;
                c["playerSpawn"] = spawn_refs;
            }
    }
    return scene;
}

}  // namespace nw::game
