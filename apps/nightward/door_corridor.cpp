/*
 * Builds a level of self-closing proximity doors, balls that run through them and blinking lamps
 * in a fresh engine, runs warm-up frames, then times the measured frames one by one. A driver
 * component, created before the other objects, starts the physics timer in each fixed step, and a
 * frame service stops it. Listeners on the triggers and panels feed running totals, from which the
 * totals at the end of warm-up are subtracted. A last check compares each door with where the
 * movers stand, so a run that was fast but wrong shows up.
 */
#include "door_corridor.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "door_kit/doors/door_main.h"
#include "door_kit/doors/door_trigger_class.h"
#include "door_kit/doors/flap_class.h"
#include "environment/qt_light_blink.h"
#include "heap_count.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/light.h"

namespace nw::cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int doors_per_row = 10;
constexpr float door_spacing = 3;  // door centres at x = 3, 6, ... 30
constexpr float row_spacing = 10;  // rows along z, far apart: movers never meet
constexpr float height = 1;
constexpr float box_size = 2;
constexpr float panel_rise = 2;
constexpr float panel_seconds = 1;
constexpr float mover_radius = 0.25f;
constexpr float mover_speed = 2;
// One spacing past the last door: 3 * 11 = 33. A mover is thus clear of the last trigger box,
// which ends at x = 31, before it turns back.
constexpr float mover_x_max = door_spacing * (doors_per_row + 1);
constexpr float mover_ray = 1.5f;
constexpr int door_layer = 1;
constexpr double frame_seconds = 1.0 / 60;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Where the time of the fixed steps goes: from the first component's step hook (the driver's,
// created first) to the end of the last service's physics step.
struct PhysicsTimer {
    // Set by the driver and cleared by the end service, so a step in which the driver's hook did
    // not run adds nothing.
    bool in_step = false;
    Clock::time_point step_start;
    // The sum over all steps since the last reset, not the time of one frame; run_door_corridor
    // divides it by the number of frames.
    double frame_ms = 0;
    long long steps = 0;
};

// Closes the interval the driver opened. The work of a service stepping after this one would be
// missing from the sum.
class CorridorTimerEnd : public FrameService {
public:
    explicit CorridorTimerEnd(PhysicsTimer& timer) : timer_(timer) {}
    void physics_step(Scene&, float) override {
        if (!timer_.in_step) return;
        timer_.in_step = false;
        timer_.frame_ms += ms_since(timer_.step_start);
        ++timer_.steps;
    }

private:
    PhysicsTimer& timer_;
};

// Starts the physics timer and casts the player's ray along one row each step.
class CorridorDriver : public Component {
    NW_COMPONENT(CorridorDriver)

    PhysicsTimer* timer = nullptr;
    PhysicsWorld* physics = nullptr;
    int rows = 1;
    long long step = 0;
    long long hits = 0;

    void on_physics_step() override {
        timer->in_step = true;
        timer->step_start = Clock::now();
        // Step n takes row n % rows: with 100 rows, steps 0 to 99 visit z = 0 to 990 and step 100
        // is back at z = 0.
        const float z = row_spacing * static_cast<float>(step++ % rows);
        RaycastHit hit;
        // From x = -5 the 45 m ray ends at x = 40, beyond the last door box (31) and the movers'
        // turning point (33).
        if (physics->raycast({-5, height, z}, {1, 0, 0}, 45, hit, LayerMask::of(door_layer))) ++hits;
    }
};

// A kinematic ball that runs to and fro along its row and looks 1.5 m ahead every step.
class CorridorMover : public Component {
    NW_COMPONENT(CorridorMover)

    RigidBody* body = nullptr;
    PhysicsWorld* physics = nullptr;
    // The target position, kept here instead of being read back from the body, so each step builds
    // on the previous target.
    Vec3 position;
    float direction = 1;
    long long hits = 0;

    void on_physics_step() override {
        position.x += direction * mover_speed * engine().clock().delta_time();
        // The direction is set, not flipped, so a ball that has overshot an end is sent back
        // inward even if it is still outside on the next step. The ray below already uses the new
        // direction.
        if (position.x >= mover_x_max)
            direction = -1;
        else if (position.x <= 0)
            direction = 1;
        body->move_position(position);
        RaycastHit hit;
        if (physics->raycast(position, {direction, 0, 0}, mover_ray, hit, LayerMask::of(door_layer))) ++hits;
    }
};

// No fields are described: build() sets them directly, not scene data.
void CorridorDriver::describe(Describe<CorridorDriver>&) {}
void CorridorMover::describe(Describe<CorridorMover>&) {}

// Running totals since the level was built, warm-up included.
struct Counts {
    long long enters = 0;
    long long leaves = 0;
    long long opened = 0;
    long long closed = 0;
};

// Pointers to components in the engine's scene, usable only while that scene lives. The doors,
// panels and triggers are filled together, so index i means the same door in all three;
// inconsistent_doors relies on that.
struct Corridor {
    std::vector<game::DoorMain*> doors;
    std::vector<game::FlapClass*> panels;
    std::vector<game::DoorTriggerClass*> triggers;
    std::vector<CorridorMover*> movers;
    std::vector<Light*> lights;
    CorridorDriver* driver = nullptr;
};

// Fills the scene and `c`. The listeners capture `counts` by reference and the driver keeps the
// address of `timer`, so both must stay in place while frames run.
void build(Engine& engine, Corridor& c, const CorridorOptions& o, PhysicsTimer& timer, Counts& counts) {
    Scene& scene = engine.reset_scene("DoorCorridor");
    auto* physics = engine.service<PhysicsWorld>();
    // Rounded up, so a partly filled last row gets the player's ray too: 25 doors give 34 / 10 = 3
    // rows. The lower bound of 1 keeps the driver's remainder defined when there are no doors.
    const int rows = std::max(1, (o.doors + doors_per_row - 1) / doors_per_row);

    // Created first, so its step hook runs before every other one.
    c.driver = scene.create_object("driver")->add_component<CorridorDriver>();
    c.driver->timer = &timer;
    c.driver->physics = physics;
    c.driver->rows = rows;

    for (int i = 0; i < o.doors; ++i) {
        SceneObject* door = scene.create_object("door " + std::to_string(i));
        door->set_layer(door_layer);
        // Door 12, for example, is the third of the second row: x = 3 * (2 + 1) = 9 and z = 10 * 1
        // = 10.
        door->transform().set_position({door_spacing * static_cast<float>(i % doors_per_row + 1), height,
                                        row_spacing * static_cast<float>(i / doors_per_row)});
        auto* box = door->add_component<BoxCollider>();
        box->set_is_trigger(true);
        box->set_size({box_size, box_size, box_size});
        auto* main = door->add_component<game::DoorMain>();
        main->locked = game::LOCKED_STATUS::UNLOCKED;
        main->closing_type = game::DOOR_CLOSE_TYPE::AUTO_CLOSE;
        auto* trigger = door->add_component<game::DoorTriggerClass>();
        trigger->type = game::TRIGGER_TYPE::PROXIMITY;
        trigger->OnTrigerEnterUnlocked.everyone_events_list.add_listener([&counts] { ++counts.enters; });
        trigger->OnTrigerExitUnlocked.everyone_events_list.add_listener([&counts] { ++counts.leaves; });

        // The panel is a child of the door, so its positions are relative to the door and a closed
        // panel has local height 0.
        auto* panel = scene.create_object("panel", door)->add_component<game::FlapClass>();
        panel->moovement_type = game::FLAP_MOOVEMENT_TYPE::START_END_LERP;
        panel->close_position = {0, 0, 0};
        panel->open_position = {0, panel_rise, 0};
        panel->open_position_speed = panel->close_position_speed = panel_seconds;
        panel->OnOpeningEnds.add_listener([&counts] { ++counts.opened; });
        panel->OnClosingEnds.add_listener([&counts] { ++counts.closed; });
        main->door_flaps.emplace_back(panel);

        c.doors.push_back(main);
        c.panels.push_back(panel);
        c.triggers.push_back(trigger);
    }

    // Each mover draws its start first and its direction second. Changing the order or number of
    // draws changes the level a given seed produces.
    Random starts(o.seed);
    // Rounded down, unlike the rows above: 25 doors give 2 movers, and the row of five stays
    // without one.
    for (int r = 0; r < o.doors / doors_per_row; ++r) {
        SceneObject* ball = scene.create_object("mover " + std::to_string(r));
        ball->set_tag("Enemy");
        auto* mover = ball->add_component<CorridorMover>();
        mover->position = {starts.range(0.0f, mover_x_max), height, row_spacing * static_cast<float>(r)};
        mover->direction = starts.value() < 0.5f ? 1.0f : -1.0f;
        mover->physics = physics;
        // Placed before the collider and body are added, so the ball is already at its start when
        // they are.
        ball->transform().set_position(mover->position);
        ball->add_component<SphereCollider>()->set_radius(mover_radius);
        auto* body = ball->add_component<RigidBody>();
        body->is_kinematic = true;
        body->use_gravity = false;
        mover->body = body;
        c.movers.push_back(mover);
    }

    for (int i = 0; i < o.doors; ++i) {
        SceneObject* lamp = scene.create_object("light " + std::to_string(i));
        Light* light = lamp->add_component<Light>();
        auto* blink = lamp->add_component<game::QT_LightBlink>();
        blink->MinTime = 0.05f;
        blink->MaxTime = 0.5f;
        blink->MinIntensity = 0.2f;
        blink->MaxIntensity = 1.0f;
        c.lights.push_back(light);
    }
}

// Doors whose state, panel and occupancy do not agree with where the movers really are.
int inconsistent_doors(const Corridor& c) {
    int bad = 0;
    for (size_t i = 0; i < c.doors.size(); ++i) {
        const game::DOOR_STATE state = c.doors[i]->GetDoorState();
        const float y = c.panels[i]->transform().local_position().y;
        const Vec3 centre = c.doors[i]->transform().position();
        int inside = 0;
        for (const CorridorMover* m : c.movers) {
            const Vec3 p = m->transform().position();
            // Same row, and ball and box overlap along x: the limit is 2 / 2 + 0.25 = 1.25 m. Door
            // centres are 3 m apart, so a mover counts for at most one door.
            if (std::fabs(p.z - centre.z) < 1e-3f && std::fabs(p.x - centre.x) < box_size / 2 + mover_radius) ++inside;
        }
        const bool open_side = state == game::DOOR_STATE::OPENED || state == game::DOOR_STATE::INACTION_OPEN;
        // The trigger must list as many as are inside, and the door must be open or opening
        // exactly when that is more than none.
        bool ok = static_cast<int>(c.triggers[i]->who_stays.size()) == inside && (inside > 0) == open_side;
        // A door at rest needs its panel exactly at the end height; one in motion only needs it
        // between 0 and 2.
        if (state == game::DOOR_STATE::CLOSED) ok = ok && y == 0;
        if (state == game::DOOR_STATE::OPENED) ok = ok && y == panel_rise;
        ok = ok && y >= 0 && y <= panel_rise;
        if (!ok) ++bad;
    }
    return bad;
}

}  // namespace

// Needs at least one measured frame: the means divide by o.frames and the percentiles index the
// sorted times.
CorridorFigures run_door_corridor(const CorridorOptions& o) {
    CorridorFigures f;
    EngineConfig config;
    config.fps = 60;
    config.seed = o.seed;
    Engine engine(config);
    PhysicsTimer timer;
    Counts counts;
    Corridor c;
    engine.add_service(std::make_unique<CorridorTimerEnd>(timer));

    const Clock::time_point setup = Clock::now();
    build(engine, c, o, timer, counts);
    f.setup_ms = ms_since(setup);

    std::vector<float> intensity(c.lights.size());
    // Compares each light with its value at the previous call and stores the new one, so several
    // changes within one frame count once.
    auto count_flicks = [&] {
        long long changed = 0;
        for (size_t i = 0; i < c.lights.size(); ++i) {
            if (c.lights[i]->intensity != intensity[i]) ++changed;
            intensity[i] = c.lights[i]->intensity;
        }
        return changed;
    };
    for (int i = 0; i < o.warmup; ++i) {
        engine.run_frame(frame_seconds);
        // The result is dropped; the call keeps the stored intensities current, or the first
        // measured frame would be credited with changes made during warm-up.
        count_flicks();
    }

    const Counts base = counts;
    const long long player_base = c.driver->hits;
    long long mover_base = 0;
    for (const CorridorMover* m : c.movers) mover_base += m->hits;
    // The warm-up steps were timed as well, so their sum and count are cleared here.
    timer.frame_ms = 0;
    timer.steps = 0;

    // Sized before the first allocation reading, so storing the times does not allocate inside the
    // measured stretch.
    std::vector<double> frame_ms(static_cast<size_t>(o.frames));
    const long long allocations_before = heap_allocations();
    for (int i = 0; i < o.frames; ++i) {
        const long long frame_allocations = heap_allocations();
        const Clock::time_point start = Clock::now();
        engine.run_frame(frame_seconds);
        frame_ms[static_cast<size_t>(i)] = ms_since(start);
        // Where the heap is not counted both readings are -1, and no frame is marked.
        if (heap_allocations() != frame_allocations) ++f.allocating_frames;
        f.flicks += count_flicks();  // outside the frame's time: the lights are only read
    }
    const long long allocations_after = heap_allocations();

    f.doors = static_cast<int>(c.doors.size());
    f.movers = static_cast<int>(c.movers.size());
    f.lights = static_cast<int>(c.lights.size());
    f.frames = o.frames;
    f.physics_steps = timer.steps;
    double total = 0;
    for (double ms : frame_ms) total += ms;
    f.mean_ms = total / o.frames;
    // Spread over the frames, whatever number of steps they ran.
    f.physics_ms = timer.frame_ms / o.frames;
    std::vector<double> sorted = frame_ms;
    std::sort(sorted.begin(), sorted.end());
    const size_t k = sorted.size();
    // Entries are picked without interpolation: of 600 sorted times the median is entry 300 and
    // the 95th percentile entry 570, counted from 0.
    f.median_ms = sorted[k / 2];
    f.p95_ms = sorted[std::min(k - 1, static_cast<size_t>(static_cast<double>(k) * 0.95))];
    f.max_ms = sorted[k - 1];
    if (allocations_before >= 0) f.allocations = allocations_after - allocations_before;
    rusage usage{};
    // The peak of the whole process so far, set-up and warm-up included.
    if (getrusage(RUSAGE_SELF, &usage) == 0) f.peak_rss_kb = usage.ru_maxrss;

    f.enters = counts.enters - base.enters;
    f.leaves = counts.leaves - base.leaves;
    f.opened = counts.opened - base.opened;
    f.closed = counts.closed - base.closed;
    f.player_ray_hits = c.driver->hits - player_base;
    // Adds up the movers' hits since the start; the warm-up share comes off afterwards.
    for (const CorridorMover* m : c.movers) f.mover_ray_hits += m->hits;
    f.mover_ray_hits -= mover_base;
    for (const game::DoorMain* d : c.doors) {
        switch (d->GetDoorState()) {
            case game::DOOR_STATE::CLOSED: ++f.end_states[0]; break;
            case game::DOOR_STATE::INACTION_OPEN: ++f.end_states[1]; break;
            case game::DOOR_STATE::OPENED: ++f.end_states[2]; break;
            case game::DOOR_STATE::INACTION_CLOSE: ++f.end_states[3]; break;
        }
    }
    f.inconsistent = inconsistent_doors(c);
    f.broadphase_depth = engine.service<PhysicsWorld>()->broadphase_depth();
    return f;
}

}  // namespace nw::cli
