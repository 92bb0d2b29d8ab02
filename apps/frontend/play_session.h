#pragma once
// The window's run of the game: opens the window, starts the scene, and plays it, either in
// real time for a person (events in, frames paced by vsync and a frame-time cap) or on the
// virtual clock for screenshots (a timeline plays, and PNGs are written after the frames that
// hold the given moments). See docs/window.md.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/subtitles.h"

namespace nw {
class Engine;
class Timeline;
}

namespace nw::frontend {

struct PlayOptions {
    std::string scene;                    // in the build list (checked by the caller)
    std::filesystem::path content_dir;
    std::string store_path = ":memory:";
    unsigned long long seed = 0;
    double fps = 60;                      // the virtual clock of screenshot runs
    Timeline* timeline = nullptr;         // outlives the run
    std::vector<double> screenshot_at;    // seconds of game time, sorted; empty: play for a person
    std::filesystem::path out_dir;        // where screenshots go
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::optional<int> quality;           // overrides the game's quality level at start
    std::optional<float> brightness;      // overrides the player's brightness for this run
    double max_frame_rate = 120;          // the frame-time cap when vsync does not hold it

    // What the window asks of the game it shows, which it does not know itself:
    std::vector<std::string> languages;   // the names of the game's languages, by index
    // Hands the player's language to the game: after each scene starts and when it changes.
    std::function<void(Engine&, int language)> apply_language;
    // The dialog lines on screen now, each with its speaker (subtitles, when the player has them on).
    std::function<std::vector<DialogLine>(Engine&)> dialog_lines;
};

// The exit code: 0, 1 when the run could not go on (no GL context, a screenshot not written),
// after one line on stderr saying why.
int run_play(const PlayOptions& options);

// The player's store: SettingsStore::default_path() where the desktop's data-home convention
// applies (NIGHTWARD_STORE, XDG_DATA_HOME or HOME is set), else the folder the system gives
// the app (SDL_GetPrefPath: phones and other systems without the convention).
std::string player_store_path();

// Where a screenshot of `scene` at `seconds` goes: "<out>/<scene>-<seconds>s.png".
std::filesystem::path screenshot_path(const std::filesystem::path& out_dir, const std::string& scene, double seconds);

}  // namespace nw::frontend
