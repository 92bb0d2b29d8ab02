#include "platform/render/light.h"

#include <string_view>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace nw {

void Light::describe(Describe<Light>& d) {
    d.field("type", &Light::type);
    d.field("color", &Light::color);
    d.field("intensity", &Light::intensity);
    d.field("range", &Light::range);
    d.field("spot_angle", &Light::spot_angle);
    d.field("shadows", &Light::shadows);
}

namespace {

// One error line naming where the bad value sits, then the safe value in its place.
void replace(const Light& light, const char* field, float& value, float safe, std::string_view why) {
    log::errorf("Scene '{}', object '{}', Light, field '{}': {} {}; using {}", light.scene().name(),
                light.object().name(), field, value, why, safe);
    value = safe;
}

}  // namespace

void Light::on_create() {
    // Written as !(x >= 0) so that a NaN set in code is caught too.
    if (!(intensity >= 0)) replace(*this, "intensity", intensity, 0, "is not a usable intensity");
    if (!(range >= 0)) replace(*this, "range", range, 0, "is not a usable range");
    if (!(spot_angle > 0 && spot_angle <= max_spot_angle))
        replace(*this, "spot_angle", spot_angle, spot_angle > max_spot_angle ? max_spot_angle : 30.0f,
                fmt::format("is not a cone angle above 0 and up to {} degrees", max_spot_angle));
}

}  // namespace nw
