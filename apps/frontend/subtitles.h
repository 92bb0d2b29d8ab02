#pragma once
// Subtitles: the dialog lines on screen now, each with its speaker named, drawn by the window
// at the bottom of the screen when the player has subtitles on. The game says which lines are
// up (PlayOptions::dialog_lines); the window only lays them out and draws them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ImDrawList;

namespace nw::frontend {

class UiRenderer;

struct DialogLine {
    std::string speaker;  // may be empty: the line is shown without a name
    std::string text;
};

// "Speaker: text" broken into lines no wider than `max_width` (as `width_of` measures), at
// spaces where it can and inside a word only when the word alone is too wide.
std::vector<std::string> subtitle_rows(const DialogLine& line, float max_width,
                                       const std::function<float(std::string_view)>& width_of);

// Draws `lines` centred above the bottom of a `width` x `height` screen on a dark band, at a
// size a phone's screen still reads.
void draw_subtitles(ImDrawList& list, UiRenderer& ui, const std::vector<DialogLine>& lines, float width, float height);

}  // namespace nw::frontend
