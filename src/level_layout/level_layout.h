#pragma once
// LevelLayout: one level written as a text grid with a legend, the form level designers author
// levels in (content/levels/*.txt, see docs/level-layouts.md). Parsing checks the text's own
// rules (known characters, one spawn, one goal, pieces placed once, properties spelled right);
// what the level relies on across pieces (locks and their openers, reachability) is checked by
// level_checks.h.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nw::game {

// A grid cell: row 0 is the top line of the grid (north), column 0 its first character (west).
struct Cell {
    int row = 0;
    int col = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
    friend auto operator<=>(const Cell&, const Cell&) = default;
};

enum class PieceKind { Door, Card, Pad, Note, SimpleDoor, Key, Light, Enemy, Hint };

// One legend entry: a symbol of the grid, its kind and its properties as written.
struct Piece {
    char symbol = 0;
    PieceKind kind = PieceKind::Door;
    std::map<std::string, std::string> props;
    int line = 0;            // where the legend entry stands, for messages
    std::vector<Cell> cells;  // where the symbol stands in the grid (once, or more for lights)

    const std::string& prop(const std::string& name) const;  // empty when not given
};

struct LevelLayout {
    std::string source;          // file name, for messages
    std::string scene;           // the gameplay scene the level belongs to
    int level = 0;               // 1 to 6 within its scene
    std::vector<std::string> title;  // per language
    int time_limit = 0;          // seconds; 0 when the level is not timed
    int facing = 0;              // spawn yaw in degrees: 0 north, 90 east, 180 south, 270 west
    std::map<std::string, std::vector<std::string>> texts;  // other header lines, per language
    std::vector<std::string> grid;
    std::map<char, Piece> legend;
    Cell spawn;
    Cell goal;

    int rows() const { return static_cast<int>(grid.size()); }
    int cols() const;
    char at(Cell c) const;          // ' ' outside the grid
    bool is_wall(Cell c) const { return at(c) == '#'; }
    bool is_void(Cell c) const { return at(c) == ' '; }
    const Piece* piece_at(Cell c) const;
    const Piece* piece(char symbol) const;
    std::vector<const Piece*> pieces(PieceKind kind) const;  // in symbol order
};

const char* piece_kind_name(PieceKind kind);

// A level's hint screen holds three tasks; its dialog plays up to five pairs of lines.
inline constexpr size_t max_hints = 3;
inline constexpr size_t max_dialog_lines = 10;

// Parses the text; every problem goes to `problems` as one line "<source>:<line>: <what>".
// nullopt when the layout cannot be used.
std::optional<LevelLayout> parse_level_layout(std::string_view text, std::string_view source,
                                              std::vector<std::string>& problems);
std::optional<LevelLayout> load_level_layout(const std::filesystem::path& file, std::vector<std::string>& problems);

// Every *.txt of a folder in name order.
std::vector<std::filesystem::path> level_layout_files(const std::filesystem::path& dir);

// Splits "a | b" into its per-language parts, trimmed.
std::vector<std::string> split_languages(std::string_view text);

}  // namespace nw::game
