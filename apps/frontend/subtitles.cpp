/*
 * Wraps dialog lines into rows and paints them as one centred block on a dark band. The wrapping
 * measures text through a function it is handed, so it needs no renderer; drawing passes in the
 * renderer's width at the very size it draws with, so the measured and painted rows agree.
 */
#include "frontend/subtitles.h"

#include <algorithm>

#include <imgui.h>

#include "frontend/ui_renderer.h"

namespace nw::frontend {

std::vector<std::string> subtitle_rows(const DialogLine& line, float max_width,
                                       const std::function<float(std::string_view)>& width_of) {
    // Words are added to a row for as long as it fits. At one unit a character and a limit of 10,
    // "Ann: hello there" gives "Ann: hello" and "there".
    const std::string whole = line.speaker.empty() ? line.text : line.speaker + ": " + line.text;
    std::vector<std::string> rows;
    std::string row;
    auto fits = [&](std::string_view s) { return width_of(s) <= max_width; };
    size_t i = 0;
    while (i < whole.size()) {
        const size_t space = whole.find(' ', i);
        const std::string word = whole.substr(i, space == std::string::npos ? std::string::npos : space - i);
        i = space == std::string::npos ? whole.size() : space + 1;
        // Runs of spaces yield empty words; dropping them leaves single spaces between words.
        if (word.empty()) continue;
        const std::string joined = row.empty() ? word : row + " " + word;
        if (fits(joined)) {
            row = joined;
            continue;
        }
        // A word that fits a row by itself also passes through the loop below, which simply
        // rebuilds it in `row`. The last piece stays there, so the next word can join it.
        if (!row.empty()) rows.push_back(row);
        row.clear();
        // A word wider than the screen on its own is cut where it no longer fits (keeping
        // UTF-8 sequences whole), so nothing runs off the edge.
        for (size_t c = 0; c < word.size();) {
            size_t n = 1;
            while (c + n < word.size() && (static_cast<unsigned char>(word[c + n]) & 0xC0) == 0x80) ++n;
            const std::string piece = word.substr(c, n);
            // The empty-row test lets a character wider than the limit still take a row, without
            // pushing blank ones.
            if (!row.empty() && !fits(row + piece)) {
                rows.push_back(row);
                row.clear();
            }
            row += piece;
            c += n;
        }
    }
    if (!row.empty()) rows.push_back(row);
    return rows;
}

void draw_subtitles(ImDrawList& list, UiRenderer& ui, const std::vector<DialogLine>& lines, float width, float height) {
    if (lines.empty() || width <= 0 || height <= 0) return;
    const float size = std::max(18.0f, height * 0.045f);
    const float max_width = width * 0.8f;
    std::vector<std::string> rows;
    for (const DialogLine& line : lines)
        for (std::string& r : subtitle_rows(line, max_width, [&](std::string_view s) { return ui.text_width(size, s); }))
            rows.push_back(std::move(r));
    if (rows.empty()) return;
    const float row_h = size * 1.25f;
    // Above the dialog boxes and the touch controls along the bottom edge.
    const float bottom = height * 0.78f;
    // The bottom is fixed and rows stack upwards: at a height of 720 two rows of 40.5 start at
    // 480.6 and end at 561.6.
    const float top = bottom - row_h * static_cast<float>(rows.size());
    float band_w = 0;
    for (const std::string& r : rows) band_w = std::max(band_w, ui.text_width(size, r));
    const float pad = size * 0.4f;
    list.AddRectFilled({(width - band_w) / 2 - pad, top - pad}, {(width + band_w) / 2 + pad, bottom + pad * 0.5f},
                       IM_COL32(0, 0, 0, 160), pad);
    for (size_t i = 0; i < rows.size(); ++i)
        ui.text(list, {(width - ui.text_width(size, rows[i])) / 2, top + row_h * static_cast<float>(i)}, size,
                IM_COL32(245, 240, 220, 255), rows[i]);
}

}  // namespace nw::frontend
