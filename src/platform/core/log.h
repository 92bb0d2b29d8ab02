#pragma once
// The diagnostic log: information, warning and error lines, each one line of text with no
// prefix of its own.
//
// Every engine owns a Log: its terminal output in a chosen format, an optional file, and the
// clock that stamps its lines with frame, real time and game time. The free functions
// (`log::info`, ...) write to the log of the engine on whose behalf this thread runs (the one
// constructed last and still alive, or the one running a frame), else to the process's own
// log, which has no clock. Capture sinks (tests) see the lines of every log.

#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nw {

class Object;

enum class LogLevel { Info, Warning, Error };

const char* log_level_name(LogLevel level);

// How lines are written: plain (the text only; the default for people), stamped
// ("f123 t=2.050 g=1.950 W text") or jsonl (one JSON object a line).
enum class LogFormat { Plain, Stamped, Jsonl };

// "plain", "stamped", "jsonl".
const char* log_format_name(LogFormat format);
std::optional<LogFormat> log_format_from_name(std::string_view name);

// When a line was written: the frame (counting from 1; 0 before the first), real and game time.
struct LogStamp {
    long long frame = 0;
    double time = 0;
    double game_time = 0;
};

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string source;              // "door_a#DoorMain" when a component's code wrote it, else ""
    std::optional<LogStamp> stamp;   // absent for lines written outside any engine
};

// `text` with control characters written as escapes ("\n", "\t", "\x1b"), so text from data
// cannot break a line or steer the terminal.
std::string escape_control(std::string_view text);

// One line in a format, without its line end. Stamped lines escape control characters; jsonl
// lines are JSON; plain lines are the text as written.
std::string format_log_line(const LogLine& line, LogFormat format);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogLine& line) = 0;
};

// One engine's log (or the process's own). Not copyable; sinks added are owned by the caller
// and must outlive their registration.
class Log {
public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // The stamp of lines written now; without a clock lines carry none.
    void set_clock(std::function<LogStamp()> clock) { clock_ = std::move(clock); }
    // The stamp a line written now would carry.
    std::optional<LogStamp> stamp() const { return clock_ ? std::optional<LogStamp>(clock_()) : std::nullopt; }
    void set_terminal_format(LogFormat format) { terminal_format_ = format; }
    // A log whose sinks print for themselves (`nightward check`) turns the terminal off.
    void set_terminal_enabled(bool enabled) { terminal_enabled_ = enabled; }
    LogFormat terminal_format() const { return terminal_format_; }
    // Writes every line to `path` as well (truncated first), in `format`; plain lines in a
    // file carry their level ("warning: text"), so the file still tells them apart. False
    // with `problem` set when the file cannot be written.
    bool open_file(const std::string& path, LogFormat format, std::string& problem);

    void add_sink(LogSink* sink);
    void remove_sink(LogSink* sink);

    void write(LogLevel level, std::string_view text);

    // Makes `log` the one the free functions reach on this thread, until the scope ends.
    class Use {
    public:
        explicit Use(Log& log);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        Log* previous_;
    };

private:
    struct File;
    std::function<LogStamp()> clock_;
    LogFormat terminal_format_ = LogFormat::Plain;
    bool terminal_enabled_ = true;
    std::unique_ptr<File> file_;
    std::vector<LogSink*> sinks_;
};

namespace log {

// The log the free functions write to on this thread.
Log& current();

// Sinks that see the lines of every log (captures). Owned by the caller.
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

// The component (or object) whose code runs now, named as the line's source. The engine's
// callback boundary sets it around every hook it calls; returns the previous one. Inline, as
// the frame pass does this twice for each component it calls.
inline thread_local const Object* current_source = nullptr;
inline const Object* exchange_source(const Object* source) { return std::exchange(current_source, source); }

}  // namespace log

// Writes lines to stdout (information) and stderr (warnings, errors) in a format. Before a
// line goes to stderr, stdout is flushed, so when both streams reach one place a problem never
// overtakes information lines written before it.
class TerminalSink : public LogSink {
public:
    explicit TerminalSink(LogFormat format = LogFormat::Plain) : format_(format) {}
    void write(const LogLine& line) override;

private:
    LogFormat format_;
};

// Appends lines to a file, one per line, with the level in front so a file read later
// still tells them apart.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    bool ok() const { return file_ != nullptr; }
    void write(const LogLine& line) override;

private:
    std::FILE* file_ = nullptr;
};

// Keeps every line of every log in memory while it is installed; for tests. While `mute` is
// set the terminal stays quiet, so expected errors do not clutter test output.
class CaptureSink : public LogSink {
public:
    explicit CaptureSink(bool mute = true);
    ~CaptureSink() override;
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    void write(const LogLine& line) override;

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
