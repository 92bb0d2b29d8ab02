#pragma once
// switchscene: a button's scene change. `selectScn` replaces the whole scene with the one named,
// at the end of the frame; a name the build does not list is refused with an error line and the
// scene stays.

#include <string>

#include "platform/core/component.h"

namespace nw::game {

class switchscene : public nw::Component {
    NW_COMPONENT(switchscene)

    void selectScn(const std::string& scn);
};

}  // namespace nw::game
