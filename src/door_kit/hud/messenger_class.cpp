#include "door_kit/hud/messenger_class.h"

#include "door_kit/hud/language_text.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace nw::game {

namespace {
constexpr int message_sorting_order = 100;
constexpr int fallback_text_size = 14;
}  // namespace

void MessengerClass::describe(nw::Describe<MessengerClass>& d) {
    d.field("text_position", &MessengerClass::text_position);
    d.field("text_font", &MessengerClass::text_font);
    d.field("text_size", &MessengerClass::text_size);
    d.field("text_display_time", &MessengerClass::text_display_time);
    d.field("texts", &MessengerClass::texts);
    d.op("ShowHUDMessage", &MessengerClass::ShowHUDMessage);
    d.op("DestroyHUDMessage", &MessengerClass::DestroyHUDMessage);
    d.op("CreateCanvas", &MessengerClass::CreateCanvas);
    d.op("CreateText", &MessengerClass::CreateText);
    d.op("SetTextPosition", &MessengerClass::SetTextPosition);
    d.relies_on_instance<CommonScript>();  // its anchors, font and text size
}

nw::SceneObject* MessengerClass::CreateCanvas() {
    nw::SceneObject* root = scene().create_object("HUDMessage");
    auto* canvas = root->add_component<nw::Canvas>();
    canvas->render_mode = nw::CanvasRenderMode::ScreenSpaceOverlay;
    canvas->sorting_order = message_sorting_order;
    auto* scaler = root->add_component<nw::CanvasScaler>();
    scaler->ui_scale_mode = nw::UiScaleMode::ScaleWithScreenSize;
    scaler->screen_match_mode = nw::ScreenMatchMode::Expand;
    return root;
}

nw::RectTransform* MessengerClass::CreateText(nw::SceneObject* parent) {
    nw::SceneObject* child = scene().create_object("HUDMessageText", parent);
    child->transform().set_local_position({0, 0, 0});
    // The line is only read: taps go through it to the buttons beneath (a pad's keys under a
    // "locked" message would otherwise lose them).
    child->add_component<nw::Text>()->raycast_target = false;
    return &nw::RectTransform::of(*child);
}

void MessengerClass::SetTextPosition(nw::RectTransform* rect, TEXT_POSITION position) {
    if (!rect) {
        nw::log::error("ERROR: MessengerClass.SetTextPosition got no rectangle");
        return;
    }
    if (auto* text = rect->object().get_component<nw::Text>()) text->alignment = nw::TextAlignment::MiddleCenter;
    CommonScript* master = CommonScript::Instance.get();
    if (!master) {
        nw::log::errorf("ERROR: MessengerClass on '{}' found no level master; the text keeps its default anchors",
                        object().name());
        return;
    }
    switch (position) {
        case TEXT_POSITION::TOP_MIDDLE:
            rect->anchor_min = master->top_middle_Min;
            rect->anchor_max = master->top_middle_Max;
            break;
        case TEXT_POSITION::CENTER:
            rect->anchor_min = master->center_Min;
            rect->anchor_max = master->center_Max;
            break;
        case TEXT_POSITION::LOW_MIDDLE:
            rect->anchor_min = master->low_middle_Min;
            rect->anchor_max = master->low_middle_Max;
            break;
    }
}

nw::Font* MessengerClass::fallback_font() const {
    CommonScript* master = CommonScript::Instance.get();
    if (master && master->default_font) return master->default_font.get();
    return nw::Font::builtin(engine().assets(), "Arial.ttf");
}

void MessengerClass::ShowHUDMessage() {
    if (nw::SceneObject* old = display_message.get()) scene().destroy(*old);

    nw::SceneObject* root = CreateCanvas();
    nw::RectTransform* rect = CreateText(root);
    SetTextPosition(rect, text_position);

    auto* text = rect->object().get_component<nw::Text>();
    if (!text) {  // CreateText adds it; only a hook that removed it at once leaves none
        nw::log::errorf("ERROR: MessengerClass on '{}': the message lost its text; nothing is shown", object().name());
        scene().destroy(*root);
        return;
    }
    text->rich_text = true;
    // Hidden for the rest of this frame; text_enable shows it once it is laid out.
    text->set_enabled(false);

    CommonScript* master = CommonScript::Instance.get();
    if (text_size != 0) text->font_size = text_size;
    else text->font_size = master ? master->default_text_size : fallback_text_size;

    text->horizontal_overflow = nw::HorizontalOverflow::Overflow;
    text->vertical_overflow = nw::VerticalOverflow::Overflow;

    const int language = master ? master->current_language : 0;
    if (const std::string* in_language = text_for_language(texts, language)) {
        text->text = *in_language;
    } else {
        // Nothing to say in this language: an empty message (drawn as nothing) stands in.
        nw::log::errorf("ERROR: MessengerClass on '{}' has no text for language {}", object().name(), language);
    }

    if (!text_font) text_font = fallback_font();
    text->font = text_font;

    display_message = root;
    start_routine(text_enable(nw::Ref<nw::Text>(text)));
    // Aimed at this root through its handle: a later message is never hit by it.
    if (text_display_time != 0) scene().destroy(*root, text_display_time);
}

void MessengerClass::DestroyHUDMessage(int time) {
    nw::SceneObject* current = display_message.get();
    if (!current) return;
    // Delay 0 still waits for the end of this frame (the frame's picture keeps the message).
    engine().destroy_later(current->handle(), static_cast<float>(time));
}

nw::Routine MessengerClass::text_enable(nw::Ref<nw::Text> text) {
    co_await nw::end_of_frame();
    if (nw::Text* t = text.get()) t->set_enabled(true);
}

}  // namespace nw::game
