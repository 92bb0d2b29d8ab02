#pragma once
// DebugLog: a component whose `Log` operation writes an information line, so designers can
// wire it into any event list and watch the list fire.

#include <string>

#include "platform/core/component.h"

namespace nw {

class DebugLog : public Component {
    NW_COMPONENT(DebugLog)

    std::string prefix;  // written before each message when set

    void Log(const std::string& message);
    void LogWarning(const std::string& message);
};

}  // namespace nw
