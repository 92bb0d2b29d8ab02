/*
 * Start and both operations go through one helper, which writes the chosen colour to whichever
 * targets are set.
 */
#include "door_kit/doors/lamp_color_changer.h"

namespace nw::game {

void LampColorChanger::describe(nw::Describe<LampColorChanger>& d) {
    d.field("light_source", &LampColorChanger::light_source);
    d.field("lamp_mat", &LampColorChanger::lamp_mat);
    d.field("closed_color", &LampColorChanger::closed_color);
    d.field("opened_color", &LampColorChanger::opened_color);
    d.op("SetClosedColor", &LampColorChanger::SetClosedColor);
    d.op("SetOpenedColor", &LampColorChanger::SetOpenedColor);
}

// This overwrites whatever colour was set before the start, so a door that begins open shows the
// opened colour only once SetOpenedColor is called after it.
void LampColorChanger::on_start() { SetClosedColor(); }

void LampColorChanger::SetClosedColor() { show(closed_color); }

void LampColorChanger::SetOpenedColor() { show(opened_color); }

// Either target may be absent; each one that is set takes the colour.
void LampColorChanger::show(const nw::Color& color) {
    if (nw::Light* light = light_source.get()) light->color = color;
    if (nw::Material* material = lamp_mat.get()) material->color = color;
}

}  // namespace nw::game
