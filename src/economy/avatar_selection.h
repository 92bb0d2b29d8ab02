#pragma once
// AvatarSelection: the avatar shop screen. The player browses the avatars one at a time
// (wrapping round at both ends), sees whether the shown one is owned, buys a locked one with
// cash or unlocks it with ten watched rewarded videos, and goes on to the next scene.
//
// Per avatar, keyed by the name of its `rider` object N, the store keeps N + "Owned" (1 when
// owned) and N + "PlayerUnlockCounter" (videos still needed; 0 means not started, and the
// first time the avatar is shown it becomes 10, with the log line "Rider Name: " + N). The
// avatar shown first is always owned. Each watched video of reward type 4 counts for the
// avatar shown at that moment: 10 down to 1, and the next one unlocks it.
//
// The shop listens to the ads facade's RewardUnlock from its first frame, and again each time
// it is enabled after that, until it is disabled.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
class Text;
}  // namespace nw

namespace nw::game {

class AvatarSelection : public nw::Component {
    NW_COMPONENT(AvatarSelection)

    static constexpr int videos_to_unlock = 10;

    nw::Ref<nw::Text> currency;
    std::vector<nw::Ref<nw::SceneObject>> rider;
    std::vector<nw::Ref<nw::SceneObject>> playerDetailTxt;
    nw::Ref<nw::Text> priceTxt;
    std::vector<int> playerPrice;
    int playerIndex = 0;
    int unlockCounter = 0;
    nw::Ref<nw::SceneObject> lockSign;
    nw::Ref<nw::SceneObject> unlockBtn;
    nw::Ref<nw::Text> unlockCounterTxt;
    nw::Ref<nw::SceneObject> buyBtn;
    nw::Ref<nw::SceneObject> selectBtn;
    nw::Ref<nw::SceneObject> avatarPrice;
    nw::Ref<nw::SceneObject> outOfCash;

    void OnLeftKey();
    void RightKey();
    void BuyPlayer();
    void WatchUnlockVideoAd();
    void SelectPlayer(const std::string& scene);
    void SelectScene(const std::string& scn);
    void CheckIfUnlock();
    void GetRewardUnlock();

    // The name of the shown avatar's object (its key prefix), or empty when `playerIndex` is
    // outside `rider`.
    std::string shown_name() const;

    void on_start() override;
    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

private:
    // Deactivates every avatar and detail panel, then activates those at `index`.
    void show(int index);
    // Whether `playerIndex` names an avatar; otherwise one error line and false.
    bool index_usable(const char* during) const;
    void listen();

    nw::Notification<>::Id subscription_ = 0;
};

}  // namespace nw::game
