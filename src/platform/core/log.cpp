#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace nw {

namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    TerminalSink terminal;
    int muted = 0;  // capture sinks that silence the terminal
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

const char* log_level_name(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

namespace log {

void add_sink(LogSink* sink) { state().sinks.push_back(sink); }

void remove_sink(LogSink* sink) {
    auto& sinks = state().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (s.muted == 0) s.terminal.write(level, text);
    for (LogSink* sink : s.sinks) sink->write(level, text);
}

}  // namespace log

void TerminalSink::write(LogLevel level, std::string_view text) {
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    if (out == stderr) std::fflush(stdout);
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::write(LogLevel level, std::string_view text) {
    if (!file_) return;
    std::fprintf(file_, "%s: %.*s\n", log_level_name(level), static_cast<int>(text.size()), text.data());
    std::fflush(file_);
}

CaptureSink::CaptureSink(bool mute) : mute_(mute) {
    log::add_sink(this);
    if (mute_) ++state().muted;
}

CaptureSink::~CaptureSink() {
    log::remove_sink(this);
    if (mute_) --state().muted;
}

void CaptureSink::write(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

std::vector<std::string> CaptureSink::texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

int CaptureSink::count(LogLevel level, std::string_view needle) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(needle) != std::string::npos;
    }));
}

bool CaptureSink::contains(std::string_view needle) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(needle) != std::string::npos; });
}

}  // namespace nw
