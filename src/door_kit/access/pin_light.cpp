/*
 * Shows the state of a PIN pad by giving a group of lights one of three colours. on_start paints
 * the default colour, so a status set earlier, for instance from a registry's start list, lasts
 * only if DontChangeOnStart was called before this component starts.
 */
#include "door_kit/access/pin_light.h"

namespace nw::game {

void PINlightController::describe(nw::Describe<PINlightController>& d) {
    d.field("lights", &PINlightController::lights);
    d.field("default_colour", &PINlightController::default_colour);
    d.field("wrong_colour", &PINlightController::wrong_colour);
    d.field("correct_colour", &PINlightController::correct_colour);
    d.state("dont_change", &PINlightController::dont_change);
    d.op("SetStatus", &PINlightController::SetStatus);
    d.op("SetStatusUE", &PINlightController::SetStatusUE);
    d.op("DontChangeOnStart", &PINlightController::DontChangeOnStart);
}

void PINlightController::on_start() {
    if (!dont_change) SetStatus(LIGHT_STATUS::DEFAULT, true);
}

void PINlightController::SetStatus(LIGHT_STATUS status, bool is_enabled) {
    if (lights.empty()) return;
    nw::Color colour;
    switch (status) {
        case LIGHT_STATUS::DEFAULT: colour = default_colour; break;
        case LIGHT_STATUS::WRONG: colour = wrong_colour; break;
        case LIGHT_STATUS::CORRECT: colour = correct_colour; break;
        // Reached through SetStatusUE, which casts its number unchecked: 1 gives WRONG, but 7
        // leaves the lights untouched.
        default: return;
    }
    // An entry the scene left unset stops the colouring there; the lights before it keep theirs.
    for (nw::Ref<nw::Light>& light : lights) {
        light->color = colour;
        light->set_enabled(is_enabled);
    }
}

void PINlightController::SetStatusUE(int value) { SetStatus(static_cast<LIGHT_STATUS>(value), true); }

// Has no effect once on_start has run, and doesn't bring back an earlier colour.
void PINlightController::DontChangeOnStart() { dont_change = true; }

}  // namespace nw::game
