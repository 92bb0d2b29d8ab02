/*
 * Reveals a level's hints one by one and ticks completed tasks. currentHint is the cursor they
 * share: the index of the next entry to reveal and also the count in the status line. ShowHint
 * moves it on by one, called at enabling or by the reward notification, while TaskedCompleted sets
 * it from the task number. Both fetch their entry through the range check in entry, because
 * totalTask and the length of hintTextString are separate scene fields that need not agree.
 */
#include "game_flow/hint_canvas.h"

#include <fmt/format.h>

#include "monetisation/ads_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace nw::game {

void HintCanvas::describe(nw::Describe<HintCanvas>& d) {
    d.field("headerText", &HintCanvas::headerText);
    d.field("TaskStatusText", &HintCanvas::TaskStatusText);
    d.field("hintBtn", &HintCanvas::hintBtn);
    d.field("currentHint", &HintCanvas::currentHint);
    d.field("totalTask", &HintCanvas::totalTask);
    d.field("hintTextString", &HintCanvas::hintTextString);
    d.op("InatializingValues", &HintCanvas::InatializingValues);
    d.op("ShowHint", &HintCanvas::ShowHint);
    d.op("WatchVideoForHint", &HintCanvas::WatchVideoForHint);
    d.op("TaskedCompleted", &HintCanvas::TaskedCompleted);
}

void HintCanvas::on_enable() {
    InatializingValues();
    // The lambda captures this, so the subscription must end with the screen: on_disable drops it,
    // and a reward given while the screen is off reveals nothing.
    reward_subscription_ = AdsManager::RewardUnlock.subscribe(*this, [this] { ShowHint(); });
}

void HintCanvas::on_disable() {
    // An id of 0 means no subscription, so a second disabling does nothing.
    if (reward_subscription_ == 0) return;
    AdsManager::RewardUnlock.unsubscribe(reward_subscription_);
    reward_subscription_ = 0;
}

void HintCanvas::write_status(int shown) { TaskStatusText->set_text(fmt::format("Hint: {}/{}", shown, totalTask)); }

nw::SceneObject* HintCanvas::entry(int index, const char* operation) {
    if (index < 0 || static_cast<size_t>(index) >= hintTextString.size()) {
        nw::log::errorf("HintCanvas.{}: hint entry {} is outside hintTextString ({} entries)", operation, index,
                        hintTextString.size());
        return nullptr;
    }
    return &*hintTextString[static_cast<size_t>(index)];  // an unset entry is reported as one
}

void HintCanvas::InatializingValues() {
    // With the cursor at 0 of 3 this writes "Hint: 0/3", which ShowHint replaces with "Hint: 1/3".
    // The first text stays when ShowHint returns early, for instance once all hints are out.
    write_status(currentHint);
    ShowHint();
}

void HintCanvas::ShowHint() {
    nw::log::info("Show Hint calling");
    if (currentHint >= totalTask) return;
    nw::SceneObject* shown = entry(currentHint, "ShowHint");
    if (!shown) return;
    shown->set_active(true);
    // Moved only after the entry was found, so an index outside the list leaves both the cursor
    // and the status line as they were.
    ++currentHint;
    write_status(currentHint);
    // Tested after the increment: with 3 tasks, revealing index 2 brings the cursor to 3 and hides
    // the button.
    if (currentHint == totalTask) hintBtn->set_active(false);
}

void HintCanvas::WatchVideoForHint() {
    if (!AdsManager::instance) {
        nw::log::error("HintCanvas.WatchVideoForHint: no ads facade is running; no video can be asked for");
        return;
    }
    // Only asks for the video. The hint itself comes later, when RewardUnlock calls the handler
    // subscribed in on_enable.
    AdsManager::instance->RewardedVideoAds(AdsManager::reward_unlock);
}

void HintCanvas::TaskedCompleted(int num) {
    currentHint = num;
    nw::SceneObject* done = entry(num, "TaskedCompleted");
    if (!done) return;
    done->set_active(true);
    if (done->children().empty()) {
        nw::log::errorf("HintCanvas.TaskedCompleted: hint entry {} has no child to tick", num);
        return;
    }
    nw::Toggle* tick = done->children().front()->get_component<nw::Toggle>();
    if (!tick) {
        nw::log::errorf("HintCanvas.TaskedCompleted: the first child of hint entry {} carries no Toggle", num);
        return;
    }
    tick->set_enabled(true);
    // Task numbers count from 0 but the text counts from 1: finishing task 0 of 3 writes "Hint:
    // 1/3" and leaves index 1 as the next hint.
    write_status(num + 1);
    currentHint = num + 1;
}

}  // namespace nw::game
