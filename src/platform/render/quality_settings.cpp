/*
 * Checks and names quality levels, while the engine passed in holds the current one. The range
 * comes from the size of the name table, so names, checks and error text agree.
 */
#include "platform/render/quality_settings.h"

#include "platform/core/engine_context.h"
#include "platform/core/log.h"

namespace nw {

namespace {
constexpr std::string_view level_names[] = {"Low", "Medium", "High"};
// Stops the build when names and constants drift apart: high is 2, so three names are needed.
static_assert(std::size(level_names) == QualitySettings::high + 1);
}  // namespace

std::span<const std::string_view> QualitySettings::names() { return level_names; }

std::string_view QualitySettings::name_of(int level) {
    // The range check guards the array index: -1 or 3 gives an empty view.
    return is_level(level) ? level_names[level] : std::string_view{};
}

int QualitySettings::level(const EngineContext& engine) { return engine.quality_level(); }

bool QualitySettings::set_level(EngineContext& engine, int level) {
    if (!is_level(level)) {
        const int kept = engine.quality_level();
        log::errorf("Quality level {} is not one of 0 ({}) to {} ({}); the level stays {} ({})", level,
                    level_names[0], count() - 1, level_names[count() - 1], kept, name_of(kept));
        return false;
    }
    engine.set_quality_level(level);
    return true;
}

}  // namespace nw
