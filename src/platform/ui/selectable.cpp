/*
 * Turns presses and selection into a tint and an action. press notes the frame and then calls the
 * subclass's on_press; state_color later compares that frame with the one being drawn, so the
 * pressed look ends by itself with no reset. Selection is not stored here: Select passes the
 * object to the UI system, and the caller tells state_color whether it is selected.
 */
#include "platform/ui/selectable.h"

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"

namespace nw {

// Selectable is abstract, so its defaults are stated here (see Describe).
void Selectable::describe(Describe<Selectable>& d) {
    // These defaults repeat the initialisers in the class, so change both together.
    d.field("interactable", &Selectable::interactable, true);
    d.field("target_graphic", &Selectable::target_graphic);
    d.field("normal_color", &Selectable::normal_color, Color::white());
    d.field("highlighted_color", &Selectable::highlighted_color, Color{0.96f, 0.96f, 0.96f, 1});
    d.field("pressed_color", &Selectable::pressed_color, Color{0.78f, 0.78f, 0.78f, 1});
    d.field("disabled_color", &Selectable::disabled_color, Color{0.78f, 0.78f, 0.78f, 0.5f});
    d.op("interactable", &Selectable::set_interactable);
    d.op("Select", &Selectable::Select);
}

void Selectable::Select() {
    if (UiSystem* ui = engine().service<UiSystem>())
        ui->set_selected(&object());
    else
        log::errorf("Scene '{}', object '{}': no user interface to select it in", scene().name(), object().name());
}

Image* Selectable::tinted_graphic() const {
    if (Image* target = target_graphic.get()) return target;
    return object().get_component<Image>();
}

Color Selectable::state_color(bool selected, long long frame) const {
    // The order is the priority: disabled hides a press made in the same frame, and a press hides
    // the highlight.
    if (!interactable) return disabled_color;
    if (pressed_frame_ == frame) return pressed_color;
    return selected ? highlighted_color : normal_color;
}

void Selectable::press(std::optional<Vec2> at, long long frame) {
    // Recorded before on_press, so a handler that asks for this frame's colour already gets the
    // pressed one.
    pressed_frame_ = frame;
    on_press(at);
}

void Button::describe(Describe<Button>& d) {
    d.base<Selectable>();
    d.field("OnClick", &Button::OnClick);
}

void Button::on_press(std::optional<Vec2>) { OnClick.invoke(); }

}  // namespace nw
