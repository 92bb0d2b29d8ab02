#!/usr/bin/python3
"""Plots the door corridor's milliseconds a frame against N for both engines.

Usage: plot.py runs.log [more.log ...] --out door_corridor.png [--title TEXT]
Reads the runs.log lines of side_by_side.sh (engine=ours|peer, N=, mean_ms=, p95_ms=) and draws
the median of each engine and N, with its 95th percentile as a thin line above it.
"""
import argparse
import statistics
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

LABELS = {"ours": "Nightward", "peer": "the peer engine"}


def read(paths):
    runs = defaultdict(lambda: {"mean": [], "p95": []})
    for path in paths:
        with open(path) as f:
            for line in f:
                if line.startswith("#") or "=" not in line:
                    continue
                kv = dict(w.split("=", 1) for w in line.split() if "=" in w)
                if "engine" not in kv or "N" not in kv or "mean_ms" not in kv:
                    continue
                key = (kv["engine"], int(kv["N"]))
                runs[key]["mean"].append(float(kv["mean_ms"]))
                if "p95_ms" in kv:
                    runs[key]["p95"].append(float(kv["p95_ms"]))
    return runs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("logs", nargs="+")
    parser.add_argument("--out", required=True)
    parser.add_argument("--title", default="Door corridor: time a frame against the number of doors")
    args = parser.parse_args()
    runs = read(args.logs)
    if not runs:
        raise SystemExit("plot.py: no runs in " + ", ".join(args.logs))
    fig, ax = plt.subplots(figsize=(7, 4.5), dpi=120)
    for engine, style in (("ours", "o-"), ("peer", "s-")):
        ns = sorted(n for (e, n) in runs if e == engine)
        if not ns:
            continue
        means = [statistics.median(runs[(engine, n)]["mean"]) for n in ns]
        line, = ax.plot(ns, means, style, label=LABELS[engine] + " (median of mean)")
        p95 = [statistics.median(runs[(engine, n)]["p95"]) if runs[(engine, n)]["p95"] else None for n in ns]
        if all(v is not None for v in p95):
            ax.plot(ns, p95, ":", color=line.get_color(), label=LABELS[engine] + " (95th percentile)")
        for n, m in zip(ns, means):
            ax.annotate(f"{m:.2f}", (n, m), textcoords="offset points", xytext=(4, -12), fontsize=8)
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("doors (N); N/10 movers, N lights")
    ax.set_ylabel("ms a frame")
    ax.set_title(args.title, fontsize=10)
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(args.out)


if __name__ == "__main__":
    main()
