#!/bin/bash
# The door corridor on this engine and on the peer engine, run alternately so that a noisy
# spell on a shared machine falls on both. Usage:
#   PEER_RUN='<command>' bench/door_corridor/side_by_side.sh [OUT_DIR]
# PEER_RUN is a shell command that runs the peer engine's corridor project with BENCH_N,
# BENCH_FRAMES, BENCH_WARMUP and BENCH_SEED from its environment and prints one line holding
# mean_frame_ms=, p95_frame_ms=, phys_seg_ms= (see ../shared/peer-bench/README.md for the
# project and its command line). Without PEER_RUN only this engine runs.
# Env knobs (defaults): NS="1000 5000 10000" REPS=3 FRAMES=600 WARMUP=60 SEED=12345
#   NIGHTWARD=build/apps/nightward/nightward
# Appends one line per run to OUT_DIR/runs.log (engine=ours|peer rep=R N=... and the figures)
# and prints the medians (summary.py).
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
OUT=${1:-$PWD/door-corridor-$(date +%Y%m%d-%H%M%S)}
NS=${NS:-"1000 5000 10000"}
REPS=${REPS:-3}
FRAMES=${FRAMES:-600}
WARMUP=${WARMUP:-60}
SEED=${SEED:-12345}
NIGHTWARD=${NIGHTWARD:-$ROOT/build/apps/nightward/nightward}
PEER_RUN=${PEER_RUN:-}
mkdir -p "$OUT"
echo "# $(date -Is) nproc=$(nproc) loadavg=$(cut -d' ' -f1-3 /proc/loadavg)" >> "$OUT/runs.log"
for rep in $(seq 1 "$REPS"); do
  for n in $NS; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    ours=$("$NIGHTWARD" bench door-corridor --n "$n" --frames "$FRAMES" --warmup "$WARMUP" --seed "$SEED" | grep '^mean_ms=')
    echo "engine=ours rep=$rep load1=$load $ours" | tee -a "$OUT/runs.log"
    if [ -n "$PEER_RUN" ]; then
      load=$(cut -d' ' -f1 /proc/loadavg)
      peer=$(BENCH_N=$n BENCH_FRAMES=$FRAMES BENCH_WARMUP=$WARMUP BENCH_SEED=$SEED bash -c "$PEER_RUN" 2>&1 \
             | grep -o 'N=.*mean_frame_ms=.*' | head -1 || true)
      if [ -z "$peer" ]; then echo "peer run failed at N=$n" >&2; continue; fi
      # The same key names as ours for the figures the summary compares.
      peer=$(echo "$peer" | sed 's/mean_frame_ms=/mean_ms=/; s/p95_frame_ms=/p95_ms=/; s/phys_seg_ms=/physics_ms=/')
      echo "engine=peer rep=$rep load1=$load $peer" | tee -a "$OUT/runs.log"
    fi
  done
done
"$HERE/summary.py" "$OUT/runs.log"
