/*
 * Writes designer messages to the log after replacing their placeholders in a single pass from
 * left to right. Inserted values are not scanned again, so braces inside a value stay as they are.
 */
#include "platform/services/debug_log.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/target.h"

namespace nw {

void DebugLog::describe(Describe<DebugLog>& d) {
    d.field("prefix", &DebugLog::prefix);
    d.op("Log", &DebugLog::Log);
    d.op("LogWarning", &DebugLog::LogWarning);
}

std::string fill_placeholders(Scene& scene, std::string_view text) {
    if (text.find_first_of("{}") == std::string_view::npos) return std::string(text);
    // Taken once, so all clock placeholders in one text agree; without a stamp they use a default
    // LogStamp.
    const LogStamp stamp = log::current().stamp().value_or(LogStamp{});
    std::string out;
    std::vector<std::string> problems;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // Doubled braces are tested before placeholders, so "{{a}}" becomes "{a}" and is not
        // looked up.
        if ((c == '{' || c == '}') && at + 1 < text.size() && text[at + 1] == c) {
            out += c;
            at += 2;
            continue;
        }
        // A lone '}' or a '{' that is never closed is copied as an ordinary character.
        const size_t close = c == '{' ? text.find('}', at) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += c;
            ++at;
            continue;
        }
        // For "{frame}" at 0, close is 6, the name is the 5 characters from 1, and scanning
        // resumes at 7.
        const std::string_view name = text.substr(at + 1, close - at - 1);
        if (name == "frame") {
            out += std::to_string(stamp.frame);
        } else if (name == "time") {
            out += fmt::format("{:.3f}", stamp.time);
        } else if (name == "game_time") {
            out += fmt::format("{:.3f}", stamp.game_time);
        } else {
            std::string error;
            if (auto value = read_target_value(scene, name, error)) {
                // Strings are taken bare because dump() would put quotes around them.
                out += value->is_string() ? value->get<std::string>() : value->dump();
            } else {
                problems.push_back(fmt::format("placeholder {{{}}}: {}", name, error));
                out += text.substr(at, close - at + 1);
            }
        }
        at = close + 1;
    }
    for (const std::string& p : problems) log::error(p);
    return out;
}

// Only the message is filled; the prefix is written as it stands. Placeholder errors are logged
// before the line itself.
void DebugLog::Log(const std::string& message) { log::info(prefix + fill_placeholders(scene(), message)); }

void DebugLog::LogWarning(const std::string& message) { log::warning(prefix + fill_placeholders(scene(), message)); }

}  // namespace nw
