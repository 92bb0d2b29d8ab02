#pragma once
// MessengerClass: one short, localised HUD line, shown from event lists. Each message is a
// fresh overlay canvas (sorting order 100) with one UI text, built at run time and destroyed
// when the message ends; the text takes no taps, so buttons under it stay usable. One message at a time across every messenger: `display_message`
// holds the root of the message on screen, and showing a message removes the one before.
// The text, its font, default size and anchor box come from the level master (CommonScript).

#include <cstdint>
#include <string>
#include <vector>

#include "door_kit/doors/common_script.h"
#include "platform/core/component.h"
#include "platform/core/enum_info.h"
#include "platform/core/ref.h"
#include "platform/ui/font.h"

namespace nw {
class RectTransform;
class SceneObject;
class Text;
}  // namespace nw

namespace nw::game {

// Which of the level master's anchor boxes a HUD text sits in.
enum class TEXT_POSITION : std::int32_t { TOP_MIDDLE = 0, CENTER = 1, LOW_MIDDLE = 2 };

class MessengerClass : public nw::Component {
    NW_COMPONENT(MessengerClass)

    // Root (canvas) of the message on screen, shared by every messenger. Not cleared when the
    // message removes itself; a destroyed root reads absent.
    static inline nw::Ref<nw::SceneObject> display_message;

    TEXT_POSITION text_position = TEXT_POSITION::LOW_MIDDLE;
    nw::AssetRef<nw::Font> text_font;  // none: filled in on the first show, then kept
    std::uint8_t text_size = 0;        // 0: the level master's default size (14 without one)
    std::uint8_t text_display_time = 2;  // whole seconds of game time; 0: stays until replaced
    std::vector<std::string> texts;    // one per language, indexed by the current language

    // Removes the message on screen at once, then shows this one; visible from the next frame.
    void ShowHUDMessage();
    // Removes the message on screen (whoever showed it) after `time` seconds of game time;
    // 0 removes it at the end of this frame. Nothing on screen: nothing happens.
    void DestroyHUDMessage(int time);

    // A new root object with an overlay canvas (order 100) and a scale-with-screen scaler.
    nw::SceneObject* CreateCanvas();
    // The rectangle of a new child of `parent` carrying a UI text. Our transforms belong to
    // their objects, so the parent is given as its object.
    nw::RectTransform* CreateText(nw::SceneObject* parent);
    // Centres the text and anchors it in the level master's box for `position`; any other
    // value leaves the anchors as they are.
    void SetTextPosition(nw::RectTransform* rect, TEXT_POSITION position);

private:
    // Waits for the end of the frame, then enables the text if it still exists.
    nw::Routine text_enable(nw::Ref<nw::Text> text);
    // The font to use when `text_font` is none: the level master's, else the built-in one.
    nw::Font* fallback_font() const;
};

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::TEXT_POSITION, "TOP_MIDDLE", "CENTER", "LOW_MIDDLE");
