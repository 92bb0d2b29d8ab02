/*
 * Turns a level's text into a LevelLayout in one pass over its lines, then runs the checks that
 * need the whole text. The pass moves from header to grid to legend and never back, and a legend
 * entry is tested against the table of kinds before it is stored. The grid is then walked to give
 * each piece its cells, which the placement checks count. Problems are collected instead of ending
 * the parse, and a layout comes back only when the parse added none.
 */
#include "level_layout/level_layout.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

namespace nw::game {

namespace {

// One row of the table that decides what a legend entry may say; a kind without a row cannot be
// written in a legend.
struct KindInfo {
    PieceKind kind;
    const char* name;
    std::set<std::string> props;  // the properties it takes
    bool repeats;                 // may stand on more than one cell
};

// Built on the first call and kept until the program ends, so the pointers and references handed
// out by kind_named() and info_of() stay valid.
const std::vector<KindInfo>& kinds() {
    static const std::vector<KindInfo> all = {
        {PieceKind::Door, "door", {"trigger", "closing", "lock", "time", "direction"}, false},
        {PieceKind::Card, "card", {"color"}, false},
        {PieceKind::Pad, "pad", {"pin", "door", "digits", "tries"}, false},
        {PieceKind::Note, "note", {"pin", "text"}, false},
        {PieceKind::SimpleDoor, "simpledoor", {}, false},
        {PieceKind::Key, "key", {"door"}, false},
        {PieceKind::Light, "light", {"color", "intensity", "flicker"}, true},
        {PieceKind::Enemy, "enemy", {"speed", "damage", "wake"}, true},
        {PieceKind::Hint, "hint", {"text"}, false},
    };
    return all;
}

// Names match exactly, case included: 'Door' gives null, which the parser reports as an unknown
// piece.
const KindInfo* kind_named(std::string_view name) {
    for (const KindInfo& k : kinds())
        if (name == k.name) return &k;
    return nullptr;
}

const KindInfo& info_of(PieceKind kind) {
    for (const KindInfo& k : kinds())
        if (k.kind == kind) return k;
    return kinds().front();
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    // A kept character exists here, so e is at least b. For ' ab ' b is 1 and e is 2, which keeps
    // 2 characters.
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// The number must fill the whole text: '12' and '-3' are read, while '', '12s', '+12' and a number
// too large for int give nullopt. Ranges are left to the callers.
std::optional<int> to_int(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The values a property may take, where they are a fixed set.
const std::map<std::string, std::vector<std::string>>& choices() {
    // Keyed by property name alone, so a list holds for each kind that takes the property. A name
    // that is absent or has an empty list is not restricted here.
    static const std::map<std::string, std::vector<std::string>> c = {
        {"trigger", {"PROXIMITY", "RAY_MANUAL", "PROXIMITY_MANUAL"}},
        {"closing", {"AUTO_CLOSE", "TIMED_CLOSE", "DONT_CLOSE", "MANUAL_CLOSE"}},
        {"direction", {"DIRECT", "REVERSED"}},
        {"color", {}},  // checked per kind below
        {"flicker", {"yes", "no"}},
    };
    return c;
}

// Compared exactly, in upper case, and for cards only; a light's `color` is not held against this
// list.
const std::vector<std::string> card_colors = {"RED",    "GREEN", "BLUE",   "YELLOW", "PURPLE", "BLACK",
                                              "WHITE",  "BRONZE", "SILVER", "GOLD",   "PLATINUM"};

}  // namespace

const char* piece_kind_name(PieceKind kind) { return info_of(kind).name; }

// The shared empty string lets a missing property be returned by reference too. A caller cannot
// tell 'pin=' from no pin at all.
const std::string& Piece::prop(const std::string& name) const {
    static const std::string none;
    auto it = props.find(name);
    return it == props.end() ? none : it->second;
}

// Rows keep their own lengths, so the longest one counts: rows of 5, 8 and 6 characters give 8.
int LevelLayout::cols() const {
    size_t n = 0;
    for (const std::string& row : grid) n = std::max(n, row.size());
    return static_cast<int>(n);
}

// Takes cells outside the grid, so callers can step to a neighbour without testing bounds. Rows
// are not padded: column 7 of a row with 5 characters is void even if other rows are longer.
char LevelLayout::at(Cell c) const {
    if (c.row < 0 || c.row >= rows() || c.col < 0) return ' ';
    const std::string& row = grid[static_cast<size_t>(c.row)];
    return c.col < static_cast<int>(row.size()) ? row[static_cast<size_t>(c.col)] : ' ';
}

// Null for walls, floor, void, spawn and goal, which the parser keeps out of the legend.
const Piece* LevelLayout::piece(char symbol) const {
    auto it = legend.find(symbol);
    return it == legend.end() ? nullptr : &it->second;
}

const Piece* LevelLayout::piece_at(Cell c) const { return piece(at(c)); }

// The pointers aim into this layout's own legend, so the layout must outlive the list.
std::vector<const Piece*> LevelLayout::pieces(PieceKind kind) const {
    std::vector<const Piece*> out;
    for (const auto& [symbol, p] : legend)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

// Empty parts are kept so that a part's position still tells its language: 'a || c' gives 'a', ''
// and 'c', and empty text gives one empty part.
std::vector<std::string> split_languages(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        out.push_back(trim(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

std::optional<LevelLayout> parse_level_layout(std::string_view text, std::string_view source,
                                              std::vector<std::string>& problems) {
    LevelLayout layout;
    layout.source = std::string(source);
    // The list may already hold problems from other layouts, so success is judged by whether it
    // grew, not by whether it is empty.
    const size_t problems_before = problems.size();
    auto problem = [&](int line, const std::string& what) {
        problems.push_back(fmt::format("{}:{}: {}", source, line, what));
    };

    enum class Section { Header, Grid, Legend } section = Section::Header;
    int grid_line = 0;
    std::istringstream in{std::string(text)};
    std::string raw;
    int line = 0;
    bool have_level = false;
    while (std::getline(in, raw)) {
        ++line;
        // getline leaves the '\r' of a CRLF line end. `stripped` loses it anyway, but `raw` goes
        // into the grid, where it would be an unknown symbol at the end of the row.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string stripped = trim(raw);
        // Neither test applies inside the grid: '//' there is read as cells.
        if (section != Section::Grid && (stripped.empty() || stripped.starts_with("//"))) continue;
        if (stripped == "grid" && section == Section::Header) {
            section = Section::Grid;
            grid_line = line + 1;
            continue;
        }
        // Also accepted straight from the header; the grid then stays empty and is reported after
        // the loop.
        if (stripped == "legend" && section != Section::Legend) {
            section = Section::Legend;
            continue;
        }
        if (section == Section::Grid) {
            if (stripped.empty()) continue;  // blank lines around the grid
            // Stored untrimmed because leading spaces are void cells: trimming '  ##' would move
            // its walls from columns 2 and 3 to 0 and 1.
            layout.grid.push_back(raw);
            continue;
        }
        // Without a space find() gives npos, so the whole line becomes the key and `rest` stays
        // empty.
        const size_t space = stripped.find(' ');
        const std::string key = stripped.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : trim(stripped.substr(space + 1));
        if (section == Section::Header) {
            if (key == "scene") {
                layout.scene = rest;
            } else if (key == "level") {
                have_level = true;  // a bad number is its own problem
                auto v = to_int(rest);
                if (!v || *v < 1 || *v > 6) problem(line, fmt::format("level must be 1 to 6, got '{}'", rest));
                else layout.level = *v;
            } else if (key == "title") {
                layout.title = split_languages(rest);
            } else if (key == "time") {
                auto v = to_int(rest);
                if (!v || *v < 0) problem(line, fmt::format("time must be 0 or more seconds, got '{}'", rest));
                else layout.time_limit = *v;
            } else if (key == "facing") {
                static const std::map<std::string, int> yaw = {{"north", 0}, {"east", 90}, {"south", 180}, {"west", 270}};
                auto it = yaw.find(rest);
                if (it == yaw.end()) problem(line, fmt::format("facing must be north, east, south or west, got '{}'", rest));
                else layout.facing = it->second;
            } else if (key == "mission" || key == "dialog" || key == "complete") {
                if (key == "dialog") {
                    // Every dialog line is kept, in order: "dialog SPEAKER: text | text". Two
                    // speakers take turns, the first line's speaker first, in pairs.
                    auto& lines = layout.texts["dialog"];
                    // Without a colon this returns the whole line, which is why `rest` is tested
                    // for one first.
                    auto speaker_of = [](const std::string& l) { return trim(l.substr(0, l.find(':'))); };
                    const std::string speaker = rest.find(':') == std::string::npos ? std::string() : speaker_of(rest);
                    // A '|' in the speaker means the first ':' came after a language bar. For
                    // turns, a line must match the speaker two lines back: after ANNA and BEN only
                    // ANNA may speak. The second line has no such partner, so it is compared with
                    // the first alone.
                    if (speaker.empty() || speaker.find('|') != std::string::npos)
                        problem(line, "a dialog line is 'dialog SPEAKER: text | text'");
                    else if (lines.size() >= max_dialog_lines)
                        problem(line, fmt::format("a level's dialog has at most {} lines", max_dialog_lines));
                    else if (lines.size() >= 2 && speaker_of(lines[lines.size() - 2]) != speaker)
                        problem(line, fmt::format("'{}' speaks out of turn: two speakers take turns", speaker));
                    else if (!lines.empty() && speaker_of(lines.back()) == speaker)
                        problem(line, fmt::format("'{}' speaks twice in a row: two speakers take turns", speaker));
                    // Kept even after a problem, so that later lines are still compared with the
                    // right neighbours. Unlike the other texts it is stored whole, speaker and
                    // bars included.
                    lines.push_back(rest);
                } else {
                    layout.texts[key] = split_languages(rest);
                }
            } else {
                problem(line, fmt::format("unknown header line '{}' (scene, level, title, time, facing, mission, dialog, complete)", key));
            }
            continue;
        }
        // Legend: "<symbol> <kind> name=value ..."; a `text=` takes the rest of the line.
        if (key.size() != 1) {
            // The size is in bytes, so a UTF-8 symbol outside ASCII is refused; the grid is read
            // byte by byte as well.
            problem(line, fmt::format("a legend entry starts with one grid character, got '{}'", key));
            continue;
        }
        const char symbol = key[0];
        // The grid walk handles these characters before it looks in the legend, so an entry for
        // one would never get cells.
        if (symbol == '#' || symbol == '.' || symbol == 'S' || symbol == 'G') {
            problem(line, fmt::format("'{}' is built in (# wall, . floor, S spawn, G goal) and cannot be redefined", symbol));
            continue;
        }
        if (layout.legend.count(symbol)) {
            problem(line, fmt::format("'{}' is defined twice in the legend", symbol));
            continue;
        }
        const size_t kind_end = rest.find(' ');
        const std::string kind_name = rest.substr(0, kind_end);
        const KindInfo* kind = kind_named(kind_name);
        if (!kind) {
            problem(line, fmt::format("'{}': unknown piece '{}' (door, card, pad, note, simpledoor, key, light, enemy, hint)",
                                      symbol, kind_name));
            continue;
        }
        Piece piece;
        piece.symbol = symbol;
        piece.kind = kind->kind;
        piece.line = line;
        std::string props = kind_end == std::string::npos ? std::string() : trim(rest.substr(kind_end + 1));
        bool ok = true;
        // Each turn takes one property off the front before a check can `continue`, so the loop
        // ends. For 'lock=card:RED time=5' eq is 4 and end is 13: the value is the 8 characters
        // 'card:RED', and 'time=5' is left.
        while (!props.empty()) {
            const size_t eq = props.find('=');
            if (eq == std::string::npos) {
                problem(line, fmt::format("'{}': '{}' is not name=value", symbol, props));
                ok = false;
                break;
            }
            const std::string name = trim(props.substr(0, eq));
            std::string value;
            // A text may hold spaces and '=', so it has to come last: 'text=Go north color=RED' is
            // a single text.
            if (name == "text") {
                value = trim(props.substr(eq + 1));
                props.clear();
            } else {
                const size_t end = props.find(' ', eq);
                value = props.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
                props = end == std::string::npos ? std::string() : trim(props.substr(end + 1));
            }
            if (!kind->props.count(name)) {
                std::vector<std::string> known(kind->props.begin(), kind->props.end());
                problem(line, fmt::format("'{}': a {} takes no '{}' (it takes: {})", symbol, kind->name, name,
                                          known.empty() ? std::string("nothing") : fmt::format("{}", fmt::join(known, ", "))));
                // The loop goes on after setting the flag, so further bad properties of the same
                // entry are reported too.
                ok = false;
                continue;
            }
            // An empty value, as in 'trigger=', fails as well, since no list holds an empty
            // string.
            auto c = choices().find(name);
            if (c != choices().end() && !c->second.empty() &&
                std::find(c->second.begin(), c->second.end(), value) == c->second.end()) {
                problem(line, fmt::format("'{}': {} must be one of {}, got '{}'", symbol, name, fmt::join(c->second, ", "), value));
                ok = false;
                continue;
            }
            // A property written twice keeps its last value.
            piece.props[name] = value;
        }
        // A refused entry is left out whole, so its symbol is also reported wherever it stands in
        // the grid.
        if (!ok) continue;
        layout.legend[symbol] = std::move(piece);
    }

    if (layout.scene.empty()) problem(1, "the header names no scene ('scene GamePlay...')");
    if (!have_level) problem(1, "the header names no level number ('level 1' to 'level 6')");
    if (layout.grid.empty()) problem(line, "the layout has no grid");

    // Where every symbol stands.
    int spawns = 0, goals = 0;
    // Has to wait for the legend, which comes below the grid. Cells are added from the top row
    // down and left to right, so a piece's first cell is its northernmost.
    for (int r = 0; r < layout.rows(); ++r) {
        const std::string& row = layout.grid[static_cast<size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const char ch = row[static_cast<size_t>(c)];
            if (ch == '#' || ch == '.' || ch == ' ') continue;
            if (ch == 'S') {
                ++spawns;
                layout.spawn = {r, c};
                continue;
            }
            if (ch == 'G') {
                ++goals;
                layout.goal = {r, c};
                continue;
            }
            auto it = layout.legend.find(ch);
            if (it == layout.legend.end()) {
                problem(grid_line + r, fmt::format("grid column {}: '{}' is not in the legend", c + 1, ch));
                continue;
            }
            it->second.cells.push_back({r, c});
        }
    }
    // An empty grid has been reported already, and a count of 0 would only repeat that.
    if (!layout.grid.empty() && spawns != 1)
        problem(grid_line, fmt::format("the grid needs exactly one spawn 'S', it has {}", spawns));
    if (!layout.grid.empty() && goals != 1)
        problem(grid_line, fmt::format("the grid needs exactly one goal 'G', it has {}", goals));
    for (const auto& [symbol, p] : layout.legend) {
        // For a kind that may not repeat, passing both tests means exactly one cell; plan_level()
        // relies on this when it uses cells.front().
        if (p.cells.empty()) problem(p.line, fmt::format("'{}' ({}) is not placed in the grid", symbol, piece_kind_name(p.kind)));
        else if (p.cells.size() > 1 && !info_of(p.kind).repeats)
            problem(p.line, fmt::format("'{}' ({}) stands {} times in the grid; it may stand once", symbol,
                                        piece_kind_name(p.kind), p.cells.size()));
        // A card without a colour passes, and plan_level() counts it as RED.
        if (p.kind == PieceKind::Card && !p.prop("color").empty() &&
            std::find(card_colors.begin(), card_colors.end(), p.prop("color")) == card_colors.end())
            problem(p.line, fmt::format("'{}': color must be one of {}, got '{}'", symbol, fmt::join(card_colors, ", "),
                                        p.prop("color")));
        // A property that the kind does not take reads as empty and is skipped, so one list serves
        // all kinds. '-1' parses but fails the sign test.
        for (const char* number : {"pin", "digits", "tries", "time", "damage"}) {
            const std::string& v = p.prop(number);
            if (!v.empty() && (!to_int(v) || *to_int(v) < 0))
                problem(p.line, fmt::format("'{}': {} must be a whole number of 0 or more, got '{}'", symbol, number, v));
        }
    }
    // max_hints is 3, so index 3 is the fourth hint in symbol order, the first one too many.
    if (const auto hints = layout.pieces(PieceKind::Hint); hints.size() > max_hints)
        problem(hints[max_hints]->line, fmt::format("a level has at most {} hints (its hint screen's tasks), this is hint {}",
                                                    max_hints, max_hints + 1));
    if (problems.size() != problems_before) return std::nullopt;
    return layout;
}

std::optional<LevelLayout> load_level_layout(const std::filesystem::path& file, std::vector<std::string>& problems) {
    // Binary mode hands over line ends unchanged; the parser strips '\r' itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(fmt::format("{}: cannot be read", file.string()));
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse_level_layout(text.str(), file.filename().string(), problems);
}

std::vector<std::filesystem::path> level_layout_files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code forms report failure instead of throwing: a folder that cannot be opened
    // gives an empty list. Subfolders are not entered.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".txt") files.push_back(it->path());
    // Directory iteration has no specified order, so without the sort the result could differ
    // between systems.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace nw::game
