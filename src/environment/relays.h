#pragma once
// One-line relays bound to event lists, buttons and animation events:
//   OnEventCall     OnCrack / NoCrack activate and deactivate `crack`; CamShake activates
//                   `crashSound`; `blckScreen` is kept for the scene and not read;
//   ActiveMyWeapon  Active hands the weapon `setActive` to the player (marks it carried).

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/fpkit/weapon.h"
#include "platform/ui/image.h"

namespace nw::game {

class OnEventCall : public Component {
    NW_COMPONENT(OnEventCall)

    Ref<Image> blckScreen;
    Ref<SceneObject> crack;
    Ref<SceneObject> crashSound;

    void OnCrack();
    void NoCrack();
    void CamShake();
};

class ActiveMyWeapon : public Component {
    NW_COMPONENT(ActiveMyWeapon)

    Ref<Weapon> setActive;

    void Active() { setActive->set_carried(true); }
};

}  // namespace nw::game
