#pragma once
// SettingsScreen: the player's own settings on screen, drawn by the window over the game.
// A "Settings" button in the top left corner opens it wherever the pointer is free: the main
// menu, the pause screen, the other screens between levels (in play the cursor is locked and
// the button is hidden). While it is open it covers the game and takes every tap and click.
//
// Each row is a slider (tap or drag along it), an on/off switch, or a choice that a tap moves to
// the next entry (the language, when the game has more than one); "Done" closes the screen.
// Every change applies at once (through `changed`) and is written to the settings store when
// the screen closes.

#include <functional>
#include <string>
#include <vector>

#include "frontend/player_settings.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

struct ImDrawList;

namespace nw {
class Engine;
}

namespace nw::frontend {

class UiRenderer;

class SettingsScreen {
public:
    // `pointer_free`: whether the game leaves the pointer free now (the button shows then).
    // `languages`: the names of the game's languages, by index.
    SettingsScreen(Engine& engine, PlayerSettings& settings, std::function<bool()> pointer_free,
                   std::function<void()> changed, std::vector<std::string> languages = {});

    bool open() const { return open_; }
    bool button_shown() const;
    void show();
    // Writes the settings to the store and closes the screen.
    void close();

    // A tap or click at a screen point: true when the screen took it (the button, or anything
    // while the screen is open).
    bool tap(Vec2 point);
    // A press the screen took moved to `point`: a held slider follows it.
    void drag(Vec2 point);
    void draw(ImDrawList& list, UiRenderer& ui) const;

    struct Row {
        std::string label;
        float PlayerSettings::* slider = nullptr;  // a slider over the setting's range
        bool PlayerSettings::* toggle = nullptr;   // or an on/off switch
        int PlayerSettings::* choice = nullptr;    // or one of the languages
    };
    const std::vector<Row>& rows() const { return rows_; }
    // Where the parts are on a screen of the engine's size.
    struct Layout {
        Rect button;  // the "Settings" button
        Rect panel;
        Rect done;
        std::vector<Rect> controls;  // the slider track or switch of each row
    };
    Layout layout() const;
    // The text shown next to a row's control.
    std::string value_text(const Row& row) const;

private:
    void set_slider(const Row& row, const Rect& track, float x);

    Engine& engine_;
    PlayerSettings& settings_;
    std::function<bool()> pointer_free_;
    std::function<void()> changed_;
    std::vector<std::string> languages_;
    std::vector<Row> rows_;
    bool open_ = false;
    int held_row_ = -1;  // the slider a press took, until the next tap
};

}  // namespace nw::frontend
