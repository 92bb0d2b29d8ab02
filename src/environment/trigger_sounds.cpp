/*
 * Two trigger components that answer the player's entry with a sound at their own position, one of
 * them with an animation too. Both filter with is_player, then turn off their collider, then play.
 * Because the collider goes off first, an entry uses up the trigger even when the sound or the
 * clip player is missing.
 */
#include "environment/trigger_sounds.h"

#include "environment/report.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/physics/collider.h"

namespace nw::game {

namespace {

// Takes a pointer because OnTriggerEnter can be bound and called with one; null counts as not the
// player.
bool is_player(const Collider* other) { return other && FirstPersonPlayer::is_player_object(other->object()); }

void turn_off_own_collider(Component& self) {
    if (Collider* own = self.object().get_component<Collider>()) own->set_enabled(false);
}

}  // namespace

void TriggerAnimSound::describe(Describe<TriggerAnimSound>& d) {
    d.field("m_Sound", &TriggerAnimSound::m_Sound);
    d.op("OnTriggerEnter", &TriggerAnimSound::OnTriggerEnter);
}

void TriggerAnimSound::OnTriggerEnter(Collider* other) {
    if (!is_player(other)) return;
    turn_off_own_collider(*this);
    ClipPlayer* clips = object().get_component<ClipPlayer>();
    if (!clips) {
        report_missing(*this, type_name, "no ClipPlayer on its object; no animation and no sound");
        return;
    }
    // The animation starts before the sound is checked, so it runs even when m_Sound is not set.
    clips->Play();
    if (m_Sound) play_clip_at_point(scene(), m_Sound.get(), transform().position());
    else log::error("TriggerAnimSound: Sound not specified for - " + object().name());
}

void TriggerSound::describe(Describe<TriggerSound>& d) { d.field("m_Sound", &TriggerSound::m_Sound); }

void TriggerSound::on_trigger_enter(Collider& other) {
    if (!is_player(&other)) return;
    turn_off_own_collider(*this);
    // A missing sound is passed over without a log line, unlike in TriggerAnimSound.
    if (m_Sound) play_clip_at_point(scene(), m_Sound.get(), transform().position());
}

}  // namespace nw::game
