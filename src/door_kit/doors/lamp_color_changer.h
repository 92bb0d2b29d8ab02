#pragma once
// LampColorChanger: shows a door's status as a colour on a light and on a lamp material.
// Door, flap or other event lists call SetClosedColor / SetOpenedColor; before its first frame
// the lamp takes its closed colour, whatever the door's state.
//
// `lamp_mat` is the shared material asset itself: every renderer that names it changes colour
// too (all lamps of one material show one status). Give a lamp its own material file when it
// should change alone.

#include "platform/core/asset.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

namespace nw::game {

class LampColorChanger : public nw::Component {
    NW_COMPONENT(LampColorChanger)

    nw::Ref<nw::Light> light_source;            // optional
    nw::AssetRef<nw::Material> lamp_mat;        // optional; its main colour is set
    nw::Color closed_color = nw::Color::red();
    nw::Color opened_color = nw::Color::green();

    void SetClosedColor();
    void SetOpenedColor();

    void on_start() override;

private:
    void show(const nw::Color& color);
};

}  // namespace nw::game
