#!/bin/bash
# Medians per engine and N from a runs.log of side_by_side.sh, and the peer's time over ours.
# Usage: summary.sh runs.log
set -eu
LOG=$1
awk '
  /^#/ { next }
  {
    e = ""; n = ""; delete kv
    for (i = 1; i <= NF; i++) { split($i, p, "="); kv[p[1]] = p[2] }
    e = kv["engine"]; n = kv["N"]
    key = e SUBSEP n; count[key]++
    mean[key, count[key]] = kv["mean_ms"]; p95[key, count[key]] = kv["p95_ms"]; phys[key, count[key]] = kv["physics_ms"]
    ns[n] = 1; engines[e] = 1
  }
  function median(arr, key, c,    i, j, t, v) {
    for (i = 1; i <= c; i++) v[i] = arr[key, i] + 0
    for (i = 1; i <= c; i++) for (j = i + 1; j <= c; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return v[int((c + 1) / 2)]
  }
  END {
    printf "%-6s %6s %4s %10s %10s %10s\n", "engine", "N", "runs", "mean_ms", "p95_ms", "phys_ms"
    m = asorti(ns, sorted, "@ind_num_asc")
    for (k = 1; k <= m; k++) {
      n = sorted[k]
      for (e in engines) {
        key = e SUBSEP n; c = count[key]; if (!c) continue
        med[e, n] = median(mean, key, c)
        printf "%-6s %6s %4d %10.4f %10.4f %10.4f\n", e, n, c, med[e, n], median(p95, key, c), median(phys, key, c)
      }
      if ((("ours", n) in med) && (("peer", n) in med) && med["ours", n] > 0)
        printf "N=%s: the peer engine takes %.1f times as long a frame\n", n, med["peer", n] / med["ours", n]
    }
  }' "$LOG"
