#pragma once
// The door corridor: a benchmark level built from the game's own door kit. N doors stand in
// rows of ten (x = 3, 6, ... 30 m, rows 10 m apart along z), each a `DoorMain` with one sliding
// `FlapClass` panel (up 2 m in 1 s) and a proximity `DoorTriggerClass` on a 2 m trigger box.
// One kinematic mover per full row (a 0.25 m ball tagged "Enemy") runs along its row at 2 m/s
// between x = 0 and 33 m and casts a 1.5 m ray ahead every physics step; a player ray crosses
// one row per physics step; N lights flicker through `QT_LightBlink` (pauses 0.05-0.5 s,
// intensity 0.2-1.0). Start x and direction of each mover come from the seed.
//
// The measured frames run back to back, as fast as they go, each advancing the clock by 1/60 s.

#include <cstdint>
#include <vector>

namespace nw::cli {

struct CorridorOptions {
    int doors = 1000;
    int frames = 600;
    int warmup = 60;
    std::uint64_t seed = 12345;
};

struct CorridorFigures {
    int doors = 0;
    int movers = 0;
    int lights = 0;
    int frames = 0;
    long long physics_steps = 0;
    double setup_ms = 0;
    double mean_ms = 0;  // engine frame, mean over the measured frames
    double median_ms = 0;
    double p95_ms = 0;
    double max_ms = 0;
    double physics_ms = 0;  // a frame's share spent in the fixed steps (hooks, simulation, events)
    long long peak_rss_kb = 0;
    long long allocations = -1;  // heap allocations in the measured frames; -1 if not counted
    // Measured frames that allocated at all: once warm, only a frame in which more things run
    // at once than ever before (door movements, say) grows a kept list or pool.
    int allocating_frames = 0;
    // What happened in the measured frames.
    long long enters = 0;
    long long leaves = 0;
    long long opened = 0;
    long long closed = 0;
    long long flicks = 0;
    long long player_ray_hits = 0;
    long long mover_ray_hits = 0;
    // At the end: doors closed, opening, opened, closing; and doors whose state disagrees with
    // their panel or with the movers really inside their box (0 when everything held).
    int end_states[4] = {0, 0, 0, 0};
    int inconsistent = 0;
    int broadphase_depth = 0;  // the deepest path of the physics broadphase's and trigger index's trees at the end
};

CorridorFigures run_door_corridor(const CorridorOptions& options);

}  // namespace nw::cli
