#include "environment/volume_adjust.h"

#include "environment/bg_music_handler.h"
#include "environment/report.h"
#include "platform/core/scene_object.h"

namespace nw::game {

void VolumeAdjust::describe(Describe<VolumeAdjust>& d) { d.field("mySlider", &VolumeAdjust::mySlider); }

void VolumeAdjust::on_start() {
    mySlider = object().get_component<Slider>();
    if (!mySlider) report_missing(*this, type_name, "no Slider on its object; the music volume stays as it is");
}

void VolumeAdjust::on_frame() {
    const Slider* slider = mySlider.get();
    const BGMusicHandler* music = BGMusicHandler::Instance.get();
    // A settings panel may open where no music plays (or before the music has started).
    if (!slider || !music) return;
    if (AudioSource* source = music->mySource.get()) source->volume = slider->value;
}

}  // namespace nw::game
