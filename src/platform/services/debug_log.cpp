#include "platform/services/debug_log.h"

#include "platform/core/log.h"

namespace nw {

void DebugLog::describe(Describe<DebugLog>& d) {
    d.field("prefix", &DebugLog::prefix);
    d.op("Log", &DebugLog::Log);
    d.op("LogWarning", &DebugLog::LogWarning);
}

void DebugLog::Log(const std::string& message) { log::info(prefix + message); }

void DebugLog::LogWarning(const std::string& message) { log::warning(prefix + message); }

}  // namespace nw
