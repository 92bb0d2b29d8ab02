/*
 * Claims the shared Instance for the first handler and looks up the AudioSource on its object.
 */
#include "environment/bg_music_handler.h"

#include "environment/report.h"
#include "platform/core/scene.h"

namespace nw::game {

void BGMusicHandler::describe(Describe<BGMusicHandler>& d) { d.field("mySource", &BGMusicHandler::mySource); }

void BGMusicHandler::on_start() {
    if (!Instance) Instance = this;
    else scene().destroy(*this);
    mySource = object().get_component<AudioSource>();
    // A rejected duplicate also gets this far; the Instance test keeps it from reporting a missing
    // source.
    if (Instance.get() == this && !mySource)
        report_missing(*this, type_name, "no AudioSource on its object; the music slider has nothing to drive");
}

}  // namespace nw::game
