#pragma once
// LEVEL_CardHandler: the level's card registry. It lists the level's key cards with a
// picked-up flag each, answers and changes those flags, keeps them in the settings store per
// scene and list position, and before the level's first frame tells the scene, card by card,
// whether it is already taken (each entry's OnStartIfPickedUp or OnStartIfNotPickedUp).

#include <string>
#include <vector>

#include "door_kit/access/key_card_class.h"
#include "platform/core/component.h"
#include "platform/core/notification.h"

namespace nw::game {

class LEVEL_CardHandler : public nw::Component {
    NW_COMPONENT(LEVEL_CardHandler)

    // The registry of the running level: the most recently created one (it destroys the older).
    static inline nw::SingleInstance<LEVEL_CardHandler> Instance;

    std::vector<KeyCardClass> cards_in_level;  // a card's position here is its index
    bool auto_load_on_awake = true;

    // Sets `picked` of the first entry for `card`; an error line when there is none.
    void SetCardPickupStatus(KEY_CARD card, bool status);
    // SetCardPickupStatus(card_id as KEY_CARD, true), for integer-passing event lists.
    void UE_PickupKeyCardByEnum(int card_id);
    // Marks the entry at position `card_id` picked; ignored outside the list.
    void UE_PickupCardByIndex(int card_id);
    // `picked` of the first entry for `card`; false with an error line when there is none.
    bool IsCardPickedUp(KEY_CARD card) const;
    // `picked` of the entry at position `id`; false with an error line outside the list.
    bool IsCardPicked(int id) const;
    // Writes the marker and every flag by position; an empty list writes nothing.
    void SaveCardsStatuses();
    // Reads every flag by position when the marker is 1; a missing key reads not picked.
    void LoadCardsStatuses();

    // The store key of the flag at `index` for the active scene: "<scene> cardstatus <index>".
    std::string card_status_key(size_t index) const;

    void on_create() override;
    void on_start() override;

private:
    KeyCardClass* find(KEY_CARD card);
    const KeyCardClass* find(KEY_CARD card) const;
};

}  // namespace nw::game
