#pragma once
// Quality levels: 0 "Low", 1 "Medium", 2 "High". The current level is the engine's own
// (Engine::quality_level), global like the time scale, so it survives scene changes; it starts
// at High when the render service is installed. What each level draws is the window's choice.

#include <span>
#include <string_view>

namespace nw {

class EngineContext;

class QualitySettings {
public:
    static constexpr int low = 0;
    static constexpr int medium = 1;
    static constexpr int high = 2;
    static constexpr int default_level = high;

    // The level names, index = level.
    static std::span<const std::string_view> names();
    static int count() { return static_cast<int>(names().size()); }
    static bool is_level(int level) { return level >= 0 && level < count(); }
    // "" for a number that is not a level.
    static std::string_view name_of(int level);

    static int level(const EngineContext& engine);
    // Refuses a number outside 0..2 with one error line; the level stays as it was.
    static bool set_level(EngineContext& engine, int level);
};

}  // namespace nw
