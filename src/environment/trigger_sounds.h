#pragma once
// Trigger volumes that react to the first-person player alone (its object is recognised by
// name, see FirstPersonPlayer::object_name) and then turn off their own collider, so they act
// once:
//   TriggerAnimSound plays its object's default animation clip and m_Sound at its position
//                    (without a sound it writes an error line instead of the sound);
//   TriggerSound     plays m_Sound at its position, if set.

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace nw::game {

class TriggerAnimSound : public Component {
    NW_COMPONENT(TriggerAnimSound)

    AssetRef<AudioClip> m_Sound;

    // The enter step, also bindable with the collider that entered.
    void OnTriggerEnter(Collider* other);

    void on_trigger_enter(Collider& other) override { OnTriggerEnter(&other); }
};

class TriggerSound : public Component {
    NW_COMPONENT(TriggerSound)

    AssetRef<AudioClip> m_Sound;

    void on_trigger_enter(Collider& other) override;
};

}  // namespace nw::game
