/*
 * Holds the picked-up flags of the level's cards and reports them to the scene at the start.
 * on_create makes this the current registry and loads the flags, on_start then fires one list per
 * card by its flag, and in play the pickup calls change a flag by card or by position. Such a
 * change stays in memory until SaveCardsStatuses runs, which has to happen while this level's
 * scene is still the active one.
 */
#include "door_kit/access/level_card_handler.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::game {

namespace {
// Carries no scene name: a save made in one scene also lets loading go ahead in another, where
// flags never written read as not picked.
constexpr const char* cards_marker_key = "GOT_CARDS_SAVES";
}

void LEVEL_CardHandler::describe(nw::Describe<LEVEL_CardHandler>& d) {
    d.field("cards_in_level", &LEVEL_CardHandler::cards_in_level);
    d.field("auto_load_on_awake", &LEVEL_CardHandler::auto_load_on_awake);

    d.op("SetCardPickupStatus", &LEVEL_CardHandler::SetCardPickupStatus);
    d.op("UE_PickupKeyCardByEnum", &LEVEL_CardHandler::UE_PickupKeyCardByEnum);
    d.op("UE_PickupCardByIndex", &LEVEL_CardHandler::UE_PickupCardByIndex);
    d.op("IsCardPickedUp", &LEVEL_CardHandler::IsCardPickedUp);
    d.op("IsCardPicked", &LEVEL_CardHandler::IsCardPicked);
    d.op("SaveCardsStatuses", &LEVEL_CardHandler::SaveCardsStatuses);
    d.op("LoadCardsStatuses", &LEVEL_CardHandler::LoadCardsStatuses);
}

void LEVEL_CardHandler::on_create() {
    // The newest registry takes over; the older component goes, its object stays.
    if (LEVEL_CardHandler* older = Instance.get(); older && older != this) older->scene().destroy(*older);
    Instance.replace(this);
    // Has to happen before on_start, which chooses each card's list by the flag loaded here.
    if (auto_load_on_awake) LoadCardsStatuses();
}

void LEVEL_CardHandler::on_start() {
    // The start-up report: the scene restores itself from these lists, once.
    for (size_t i = 0; i < cards_in_level.size(); ++i) {
        const KeyCardClass& card = cards_in_level[i];
        (card.picked ? card.OnStartIfPickedUp : card.OnStartIfNotPickedUp).invoke();
    }
}

KeyCardClass* LEVEL_CardHandler::find(KEY_CARD card) {
    auto it = std::find_if(cards_in_level.begin(), cards_in_level.end(),
                           [card](const KeyCardClass& c) { return c.Card == card; });
    // Points into cards_in_level, so it must not be kept: adding or removing entries can leave it
    // dangling.
    return it == cards_in_level.end() ? nullptr : &*it;
}

const KeyCardClass* LEVEL_CardHandler::find(KEY_CARD card) const {
    return const_cast<LEVEL_CardHandler*>(this)->find(card);
}

void LEVEL_CardHandler::SetCardPickupStatus(KEY_CARD card, bool status) {
    if (KeyCardClass* entry = find(card)) {
        entry->picked = status;
        return;
    }
    nw::log::error("Attempt to set status of '" + key_card_name(card) +
                   "' card, but in LevelDoorHandler it's not exist");
}

// The number is the enumerator's value, so 2 marks BLUE. A number without an entry changes nothing
// and ends in the error line.
void LEVEL_CardHandler::UE_PickupKeyCardByEnum(int card_id) {
    SetCardPickupStatus(static_cast<KEY_CARD>(card_id), true);
}

void LEVEL_CardHandler::UE_PickupCardByIndex(int card_id) {
    if (card_id < 0 || static_cast<size_t>(card_id) >= cards_in_level.size()) return;
    cards_in_level[static_cast<size_t>(card_id)].picked = true;
}

bool LEVEL_CardHandler::IsCardPickedUp(KEY_CARD card) const {
    if (const KeyCardClass* entry = find(card)) return entry->picked;
    nw::log::error("Attempt to get status of '" + key_card_name(card) +
                   "' card, but in LevelDoorHandler it's not exist");
    return false;
}

bool LEVEL_CardHandler::IsCardPicked(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= cards_in_level.size()) {
        nw::log::errorf("IsCardPicked({}): the level lists {} cards; answering not picked", id,
                        cards_in_level.size());
        return false;
    }
    return cards_in_level[static_cast<size_t>(id)].picked;
}

// The position is part of the key, so reordering cards_in_level makes old saves land on other
// cards. In a scene called Cellar the third card has the key "Cellar cardstatus 2".
std::string LEVEL_CardHandler::card_status_key(size_t index) const {
    return fmt::format("{} cardstatus {}", engine().active_scene_name(), index);
}

void LEVEL_CardHandler::SaveCardsStatuses() {
    if (cards_in_level.empty()) return;
    nw::SettingsStore& store = engine().store();
    store.set_int(cards_marker_key, 1);
    for (size_t i = 0; i < cards_in_level.size(); ++i) store.set_int(card_status_key(i), cards_in_level[i].picked ? 1 : 0);
}

void LEVEL_CardHandler::LoadCardsStatuses() {
    const nw::SettingsStore& store = engine().store();
    // Without the marker the flags from the scene data stand. With it each flag is overwritten,
    // even a true one whose key is missing.
    if (cards_in_level.empty() || store.get_int(cards_marker_key) != 1) return;
    for (size_t i = 0; i < cards_in_level.size(); ++i) cards_in_level[i].picked = store.get_int(card_status_key(i)) == 1;
}

}  // namespace nw::game
