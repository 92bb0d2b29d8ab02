#pragma once
// Selectable: what a player can press: buttons, toggles and sliders. It tints its target
// graphic (`target_graphic`, or else the Image on its own object) by its state: disabled while
// not interactable, pressed in the frame it is pressed, highlighted while it is the selected
// element, normal otherwise. The tint multiplies the image's own colour in the picture; the
// image's `color` field stays as it is.
//
// Button: a press invokes OnClick.

#include <optional>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace nw {

class Image;

class Selectable : public Component {
    NW_COMPONENT(Selectable)

    bool interactable = true;
    Ref<Image> target_graphic;
    Color normal_color = Color::white();
    Color highlighted_color{0.96f, 0.96f, 0.96f, 1};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

    void set_interactable(bool value) { interactable = value; }
    // Enabled, on an active object, and interactable.
    bool can_press() const { return is_active_and_enabled() && interactable; }
    // Becomes the selected UI element.
    void Select();

    // The image its state tints, or nullptr.
    Image* tinted_graphic() const;
    // The tint for the picture of frame `frame`.
    Color state_color(bool selected, long long frame) const;

    // A press as a player makes it (the UI system checks can_press first). `at` is where a tap
    // landed in the element's rectangle, as fractions (0, 0 lower-left; 1, 1 upper-right);
    // nullopt for a click by name.
    void press(std::optional<Vec2> at, long long frame);

protected:
    virtual void on_press(std::optional<Vec2> at) = 0;

private:
    long long pressed_frame_ = -1;
};

class Button : public Selectable {
    NW_COMPONENT(Button)

    EventList OnClick;

protected:
    void on_press(std::optional<Vec2> at) override;
};

}  // namespace nw
