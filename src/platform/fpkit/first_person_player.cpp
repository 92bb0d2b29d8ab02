/*
 * Keeps a player's hit points within bounds and turns the hit that empties them into one delayed
 * death report. Data passes through on_create, which repairs bad values before damage or healing
 * relies on them. Damage that reaches 0 goes through die, which sets dead_ and schedules
 * report_death by its operation name; from then on dead_ makes both damage and healing return
 * early.
 */
#include "platform/fpkit/first_person_player.h"

#include <algorithm>

#include "platform/core/callback_guard.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/fpkit/weapon.h"

namespace nw {

// The strings are the names that data and delayed calls use, so renaming one breaks whatever
// refers to it. "ReportDeath" must stay equal to the name that die passes to invoke.
void FirstPersonPlayer::describe(Describe<FirstPersonPlayer>& d) {
    d.field("hit_points", &FirstPersonPlayer::hit_points);
    d.field("max_hit_points", &FirstPersonPlayer::max_hit_points);
    d.field("OnDied", &FirstPersonPlayer::OnDied);
    d.state("dead", &FirstPersonPlayer::dead_);
    d.op("ApplyDamage", &FirstPersonPlayer::apply_damage);
    d.op("Heal", &FirstPersonPlayer::heal);
    d.private_op("ReportDeath", &FirstPersonPlayer::report_death);
}

bool FirstPersonPlayer::is_player_object(const SceneObject& object) { return object.name() == object_name; }

void FirstPersonPlayer::report(std::string_view what) const {
    log::errorf("Scene '{}', object '{}', FirstPersonPlayer: {}", scene().name(), object().name(), what);
}

void FirstPersonPlayer::on_create() {
    // The maximum is repaired first because the clamp below needs an upper bound that is not under
    // 0. With a maximum of -5 and 250 hit points, the maximum becomes 100 and then the hit points
    // become 100.
    if (max_hit_points <= 0) {
        report(fmt::format("max_hit_points {} is not positive; using 100", max_hit_points));
        max_hit_points = 100;
    }
    if (hit_points < 0 || hit_points > max_hit_points) {
        const int safe = std::clamp(hit_points, 0, max_hit_points);
        report(fmt::format("hit_points {} is outside 0 to {}; using {}", hit_points, max_hit_points, safe));
        hit_points = safe;
    }
    // A tag given in the scene is kept; only an empty one is filled in.
    if (object().tag().empty()) object().set_tag(std::string(player_tag));
    if (!is_player_object(object()))
        log::warningf("Scene '{}', object '{}', FirstPersonPlayer: the player object should be named '{}', "
                      "the name by which other components recognise it",
                      scene().name(), object().name(), object_name);
}

void FirstPersonPlayer::apply_damage(int amount) {
    if (amount < 0) {
        report(fmt::format("ApplyDamage({}) is negative; nothing happens (use Heal)", amount));
        return;
    }
    if (dead_) return;
    // With 30 hit points, a hit of 50 gives max(0, -20) = 0 and leads to die. The negative amounts
    // refused above would have raised the hit points past the maximum.
    hit_points = std::max(0, hit_points - amount);
    if (hit_points == 0) die();
}

void FirstPersonPlayer::heal(int amount) {
    if (amount < 0) {
        report(fmt::format("Heal({}) is negative; nothing happens (use ApplyDamage)", amount));
        return;
    }
    if (dead_) return;
    // Added in a wider type: a large heal must not wrap round.
    hit_points = static_cast<int>(std::min<long long>(max_hit_points, static_cast<long long>(hit_points) + amount));
}

void FirstPersonPlayer::die() {
    // Set before the delay starts, so further hits during that second return early and cannot
    // schedule a second report.
    dead_ = true;
    invoke("ReportDeath", died_delay);
}

void FirstPersonPlayer::report_death() {
    // The hook is optional, and calling an empty std::function would throw, hence the test.
    if (on_died_hook) guarded(this, "FirstPersonPlayer's died hook", [this] { on_died_hook(); });
    OnDied.invoke();
}

// Searches the hierarchy on every call and caches nothing, so the result reflects the children at
// that moment.
std::vector<Weapon*> FirstPersonPlayer::weapons() const { return object().get_components_in_children<Weapon>(true); }

}  // namespace nw
