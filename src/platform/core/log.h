#pragma once
// The diagnostic log: information, warning and error lines, each one line of text with no
// prefix of its own. Lines go to every installed sink; tests install a capture sink.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

enum class LogLevel { Info, Warning, Error };

const char* log_level_name(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

namespace log {

// Sinks are owned by the caller and must outlive their registration.
void add_sink(LogSink* sink);
void remove_sink(LogSink* sink);

void write(LogLevel level, std::string_view text);
inline void info(std::string_view text) { write(LogLevel::Info, text); }
inline void warning(std::string_view text) { write(LogLevel::Warning, text); }
inline void error(std::string_view text) { write(LogLevel::Error, text); }

template <class... A>
void infof(fmt::format_string<A...> f, A&&... a) { write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void warningf(fmt::format_string<A...> f, A&&... a) { write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void errorf(fmt::format_string<A...> f, A&&... a) { write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

}  // namespace log

// Writes lines to stdout (information) and stderr (warnings, errors), unprefixed.
class TerminalSink : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
};

// Appends lines to a file, one per line, with the level in front so a file read later
// still tells them apart.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    bool ok() const { return file_ != nullptr; }
    void write(LogLevel level, std::string_view text) override;

private:
    std::FILE* file_ = nullptr;
};

// Keeps every line in memory while it is installed; for tests. While `mute` is set the
// terminal sink stays quiet, so expected errors do not clutter test output.
class CaptureSink : public LogSink {
public:
    explicit CaptureSink(bool mute = true);
    ~CaptureSink() override;
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    void write(LogLevel level, std::string_view text) override;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts(LogLevel level) const;
    // Number of lines of that level containing `needle`.
    int count(LogLevel level, std::string_view needle = {}) const;
    bool contains(std::string_view needle) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    bool mute_;
};

}  // namespace nw
