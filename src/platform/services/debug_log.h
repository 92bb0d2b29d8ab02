#pragma once
// DebugLog: a component whose `Log` operation writes an information line, so designers can
// wire it into any event list and watch the list fire.
//
// A text may capture values at the moment it is written: `{door_a#DoorMain.door_state}` is
// that field's value (any target with a value, see core/target.h), `{frame}`, `{time}` and
// `{game_time}` are the frame and the real and game seconds; `{{` and `}}` are braces. A
// placeholder that names nothing is one error line naming it, and the line is still written
// with that placeholder as it stands.

#include <string>

#include "platform/core/component.h"

namespace nw {

class DebugLog : public Component {
    NW_COMPONENT(DebugLog)

    std::string prefix;  // written before each message when set

    void Log(const std::string& message);
    void LogWarning(const std::string& message);
};

// `text` with its placeholders filled from `scene` and the current log's clock.
std::string fill_placeholders(Scene& scene, std::string_view text);

}  // namespace nw
