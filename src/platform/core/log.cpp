/*
 * Turns a message into one LogLine and hands it to the terminal, an optional file, the log's own
 * sinks and then the process-wide captures. The free functions find their log through a
 * thread-local pointer, which Log::Use swaps for a scope, and fall back to a process log when it
 * is null. Formatting is kept apart from output, so the terminal and the log's file can render the
 * same line differently. Capture sinks register themselves for their lifetime and can silence the
 * terminal of every log through a shared counter.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace nw {

namespace {

// What every log shares: the capture sinks and how many of them silence the terminal.
struct Shared {
    std::vector<LogSink*> captures;
    // A count rather than a flag, so captures can overlap: with two muting captures alive it is 2,
    // and the terminal stays quiet until both are gone.
    int muted = 0;
};

Shared& shared() {
    static Shared s;
    return s;
}

Log& process_log() {
    static Log log;
    return log;
}

// Null means the thread has no log of its own, and current() then picks the process log.
thread_local Log* current_log = nullptr;

// Logs alive now, so a scope never makes a log current again after it is gone (engines need
// not end in the order they were made).
std::vector<const Log*>& live_logs() {
    // The Log constructor calls this function, so the vector is complete before the static process
    // log is. Statics are destroyed in reverse order, so the vector still exists when that log's
    // destructor erases itself from it.
    static std::vector<const Log*> logs;
    return logs;
}

// The target syntax of timelines: the scene id (else the name), then "#Type" for a component.
std::string source_name(const Object* source) {
    // A null source, or an object that is neither a Component nor a SceneObject, gives an empty
    // name, which the jsonl format leaves out.
    if (!source) return {};
    const auto* component = dynamic_cast<const Component*>(source);
    const auto* object = component ? &component->object() : dynamic_cast<const SceneObject*>(source);
    if (!object) return {};
    std::string name = object->scene_id().empty() ? object->name() : object->scene_id();
    if (component) name += "#" + std::string(component->type_info().name);
    return name;
}

char level_letter(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return 'I';
        case LogLevel::Warning: return 'W';
        case LogLevel::Error: return 'E';
    }
    return '?';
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

const char* log_format_name(LogFormat format) {
    switch (format) {
        case LogFormat::Plain: return "plain";
        case LogFormat::Stamped: return "stamped";
        case LogFormat::Jsonl: return "jsonl";
    }
    return "?";
}

std::optional<LogFormat> log_format_from_name(std::string_view name) {
    // Compares against log_format_name, so the two directions cannot disagree. The match is exact:
    // "Plain" or an empty name gives nullopt.
    for (LogFormat f : {LogFormat::Plain, LogFormat::Stamped, LogFormat::Jsonl})
        if (name == log_format_name(f)) return f;
    return std::nullopt;
}

std::string escape_control(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters. As unsigned they stay above 0x20, so UTF-8 text goes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += fmt::format("\\x{:02x}", byte);
        }
    }
    return out;
}

std::string format_log_line(const LogLine& line, LogFormat format) {
    // A line without a stamp is written with zeros, so a stamped one begins "f0 t=0.000 g=0.000".
    const LogStamp stamp = line.stamp.value_or(LogStamp{});
    switch (format) {
        case LogFormat::Plain: return line.text;
        case LogFormat::Stamped:
            return fmt::format("f{} t={:.3f} g={:.3f} {} {}", stamp.frame, stamp.time, stamp.game_time,
                               level_letter(line.level), escape_control(line.text));
        case LogFormat::Jsonl: {
            // The ordered variant keeps keys in insertion order; the default json type would sort
            // them by name.
            nlohmann::ordered_json j = {{"frame", stamp.frame},
                                        {"time", stamp.time},
                                        {"game_time", stamp.game_time},
                                        {"level", log_level_name(line.level)},
                                        {"text", line.text}};
            if (!line.source.empty()) j["source"] = line.source;
            // Text from data may hold any byte; a line of the log must stay one line of JSON.
            return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
    return line.text;
}

// Owns the handle, so replacing or dropping the File closes it. The header only declares this
// type, so the Log destructor has to be defined where it is complete, as below.
struct Log::File {
    std::FILE* handle = nullptr;
    LogFormat format = LogFormat::Plain;
    ~File() {
        if (handle) std::fclose(handle);
    }
};

Log::Log() { live_logs().push_back(this); }

Log::~Log() {
    std::erase(live_logs(), this);
    // Clears the pointer of the destroying thread only, as current_log is thread-local.
    if (current_log == this) current_log = nullptr;
}

bool Log::open_file(const std::string& path, LogFormat format, std::string& problem) {
    auto file = std::make_unique<File>();
    file->handle = std::fopen(path.c_str(), "w");
    // Returning before file_ is touched leaves a file opened earlier in use when the new one
    // fails.
    if (!file->handle) {
        problem = fmt::format("cannot write the log file '{}'", path);
        return false;
    }
    file->format = format;
    file_ = std::move(file);
    return true;
}

void Log::add_sink(LogSink* sink) { sinks_.push_back(sink); }

void Log::remove_sink(LogSink* sink) { sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end()); }

void Log::write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text), source_name(log::current_source), std::nullopt};
    // The clock is read once per line, so all outputs carry the same stamp.
    if (clock_) line.stamp = clock_();
    Shared& s = shared();
    // Muting and disabling affect the terminal alone; the file and the sinks below still get the
    // line.
    if (s.muted == 0 && terminal_enabled_) TerminalSink(terminal_format_).write(line);
    if (file_) {
        std::string out = file_->format == LogFormat::Plain
                              ? fmt::format("{}: {}", log_level_name(level), line.text)
                              : format_log_line(line, file_->format);
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), file_->handle);
        // Flushed line by line, so lines already written are not lost in the stdio buffer if the
        // process crashes.
        std::fflush(file_->handle);
    }
    // A sink must not add or remove sinks from its write, since changing the vector would
    // invalidate this loop.
    for (LogSink* sink : sinks_) sink->write(line);
    for (LogSink* sink : s.captures) sink->write(line);
}

Log::Use::Use(Log& log) : previous_(current_log) { current_log = &log; }

Log::Use::~Use() {
    const auto& live = live_logs();
    // The previous log may have been destroyed inside the scope, so its address is only compared
    // with the live ones, never dereferenced. If it is missing or was null, the thread returns to
    // the process log.
    current_log = std::find(live.begin(), live.end(), previous_) != live.end() ? previous_ : nullptr;
}

namespace log {

Log& current() { return current_log ? *current_log : process_log(); }

void add_sink(LogSink* sink) { shared().captures.push_back(sink); }

void remove_sink(LogSink* sink) {
    auto& sinks = shared().captures;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void write(LogLevel level, std::string_view text) { current().write(level, text); }

}  // namespace log

void TerminalSink::write(const LogLine& line) {
    std::string out = format_log_line(line, format_);
    out += '\n';
    if (line.level == LogLevel::Info) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        return;
    }
    std::fflush(stdout);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

// Opens for appending, so earlier content stays. A failed open leaves a null handle: ok() reports
// it and write drops its lines.
FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::write(const LogLine& line) {
    if (!file_) return;
    std::fprintf(file_, "%s: %s\n", log_level_name(line.level), line.text.c_str());
    std::fflush(file_);
}

// Registration and the mute count are undone together in the destructor, so the object's lifetime
// bounds both.
CaptureSink::CaptureSink(bool mute) : mute_(mute) {
    log::add_sink(this);
    if (mute_) ++shared().muted;
}

CaptureSink::~CaptureSink() {
    log::remove_sink(this);
    if (mute_) --shared().muted;
}

void CaptureSink::write(const LogLine& line) { lines_.push_back(line); }

std::vector<std::string> CaptureSink::texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

// An empty needle is found at position 0 of any text, so the default argument counts all lines of
// the level.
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
