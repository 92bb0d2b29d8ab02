#!/usr/bin/python3
"""Medians per engine and N from runs.log files of side_by_side.sh, and the peer's time over ours.

Usage: summary.py runs.log [more.log ...]
"""
import statistics
import sys
from collections import defaultdict


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: summary.py runs.log [more.log ...]")
    runs = defaultdict(lambda: defaultdict(list))
    for path in sys.argv[1:]:
        with open(path) as f:
            for line in f:
                if line.startswith("#"):
                    continue
                kv = dict(w.split("=", 1) for w in line.split() if "=" in w)
                if "engine" not in kv or "N" not in kv:
                    continue
                for key in ("mean_ms", "p95_ms", "physics_ms"):
                    if key in kv:
                        runs[(kv["engine"], int(kv["N"]))][key].append(float(kv[key]))
    print(f"{'engine':<6} {'N':>6} {'runs':>4} {'mean_ms':>10} {'p95_ms':>10} {'phys_ms':>10}")
    for n in sorted({n for (_, n) in runs}):
        medians = {}
        for engine in ("ours", "peer"):
            figures = runs.get((engine, n))
            if not figures:
                continue
            med = {k: statistics.median(v) for k, v in figures.items()}
            medians[engine] = med["mean_ms"]
            print(f"{engine:<6} {n:>6} {len(figures['mean_ms']):>4} {med['mean_ms']:>10.4f} "
                  f"{med.get('p95_ms', float('nan')):>10.4f} {med.get('physics_ms', float('nan')):>10.4f}")
        if "ours" in medians and "peer" in medians and medians["ours"] > 0:
            print(f"N={n}: the peer engine takes {medians['peer'] / medians['ours']:.1f} times as long a frame")


if __name__ == "__main__":
    main()
