#pragma once
// CommonScript: the level master. One per gameplay scene, reached through Instance: the player
// object, the current language, the HUD anchor slots and text defaults, a one-off flat sound,
// and the per-scene language save.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"

namespace nw {
class AudioClip;
class Font;
class SceneObject;
}  // namespace nw

namespace nw::game {

class CommonScript : public nw::Component {
    NW_COMPONENT(CommonScript)

    // The level master in charge: the most recently created one (it destroys the older).
    static inline nw::SingleInstance<CommonScript> Instance;

    nw::Ref<nw::SceneObject> player;
    int current_language = 0;
    nw::AssetRef<nw::Font> default_font;
    std::uint8_t default_text_size = 14;
    bool debug = false;
    bool auto_load_on_awake = true;
    nw::Vec2 top_middle_Min{0.5f, 0.9f};
    nw::Vec2 top_middle_Max{0.5f, 0.9f};
    nw::Vec2 center_Min{0.5f, 0.5f};
    nw::Vec2 center_Max{0.5f, 0.5f};
    nw::Vec2 low_middle_Min{0.5f, 0.1f};
    nw::Vec2 low_middle_Max{0.5f, 0.1f};

    // Looks up the object tagged "Player"; an error line when there is none (player kept).
    void GetPlayer();
    // Stores `playerobject` unless it is none.
    void GetPlayer(nw::SceneObject* playerobject);
    int GetCurrentLanguage() const;
    // No range check, no save.
    void SetCurrentLanguage(int lang);
    void SaveCurrentLanguage();
    void LoadCurrentLanguage();
    // A flat one-shot of `audioclip` from a new object "audio" that is removed after the clip.
    void CreateAndPlayAudio(nw::AudioClip* audioclip);

    // The store key of the language for the active scene: "<scene> currentlanguage ".
    std::string language_key() const;

    void on_create() override;
    void on_frame() override;
};

}  // namespace nw::game
