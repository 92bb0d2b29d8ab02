/*
 * Builds one error line from the component's scene and object names, with the component's own name
 * supplied by the caller.
 */
#include "environment/report.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace nw::game {

void report_missing(const Component& who, std::string_view component_name, std::string_view what) {
    log::errorf("Scene '{}', object '{}', {}: {}", who.scene().name(), who.object().name(), component_name, what);
}

}  // namespace nw::game
