/*
 * Passes a box to the UI system during its GUI pass; at other times it logs an error and draws
 * nothing.
 */
#include "platform/ui/gui.h"

#include "platform/core/log.h"
#include "platform/ui/ui_system.h"

namespace nw::gui {

void box(Rect screen_rect, std::string_view text, const GuiStyle& style) {
    if (UiSystem* ui = UiSystem::gui_pass()) {
        ui->add_box(screen_rect, text, style);
        return;
    }
    log::error("gui::box is called outside the GUI pass (on_gui_pass); nothing is drawn");
}

}  // namespace nw::gui
