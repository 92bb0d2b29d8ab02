#pragma once
// The level generator: turns level layouts into scene objects built from the level prefabs
// (door, simple_door, door_key, key_card, pin_pad_wall, pin_note, player), and a gameplay
// scene's template plus its six layouts into the scene file the game loads.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level_layout/level_layout.h"

namespace nw::game {

// One grid cell is a 2 m square; walls stand 3 m high.
inline constexpr float layout_cell_size = 2.0f;
inline constexpr float layout_wall_height = 3.0f;
// Levels of one scene stand side by side this far apart along x, so they never touch.
inline constexpr float layout_level_spacing = 160.0f;

// World position of the level's origin (the centre of grid cell row 0, column 0, on the floor).
std::array<float, 3> level_origin(const LevelLayout& layout);
// World position of the centre of a cell, on the floor.
std::array<float, 3> cell_center(const LevelLayout& layout, Cell cell);
// The cell a world position lies in (which may be outside the grid).
Cell cell_of(const LevelLayout& layout, float x, float z);

// Ids of the generated objects, for the tools that find them again (map, autoplay, check).
std::string level_root_id(const LevelLayout& layout);   // "level3": the level object, inactive until chosen
std::string level_rooms_id(const LevelLayout& layout);  // "level3_rooms": floor and walls, always present
std::string piece_id(const LevelLayout& layout, const Piece& piece, size_t occurrence = 0);

// The yaw (degrees) a door at `cell` is turned by: 0 when its walls stand west and east, 90
// when they stand north and south; nullopt when neither pair is walled.
std::optional<int> door_yaw(const LevelLayout& layout, Cell cell);
// The wall a pad at `cell` hangs on: a unit step {dr, dc} from the cell; nullopt when no
// neighbour is a wall.
std::optional<Cell> pad_wall_direction(const LevelLayout& layout, Cell cell);

// The objects of one level, in file order: the level object with its spawn point, goal,
// registries, messages and pieces, and its rooms.
// `style` names the materials of the mode: {"wall_material", "floor_material", "door_material"}.
nlohmann::json generate_level_objects(const LevelLayout& layout, const nlohmann::json& style = nullptr);

// The scene file: the template's objects, then the objects every gameplay scene shares
// (player, level master, HUD) where the template has none, then each level's objects. The
// template's LevelManager, if any, gets the levels and spawn points in level order. The
// template's own "layout" key (the mode's style) is the generator's and is left out.
nlohmann::json generate_scene(const nlohmann::json& scene_template, const std::vector<LevelLayout>& levels);

}  // namespace nw::game
