#!/usr/bin/env bash
# The balancing bot's long soak: 24 game hours (or HOURS) for each of seeds 1-3 (or SEEDS), in
# the release build, side by side. Prints per seed the frames, wall time, ratio to real time,
# peak memory and the invariant counters; each run's report lands in OUT (default out/soak).
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${HOURS:-24}
seeds=${SEEDS:-"1 2 3"}
out=${OUT:-out/soak}
cmake --preset release >/dev/null
cmake --build --preset release -j6 --target bonepit-sim >/dev/null
pids=()
for seed in $seeds; do
    mkdir -p "$out/seed$seed"
    build/release/app/bonepit-sim --hours "$hours" --seed "$seed" --report "$out/seed$seed" \
        --no-plot >"$out/seed$seed/stdout.txt" 2>&1 &
    pids+=($!)
done
# Each run's own status: a bare wait would report success whatever the runs did.
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=$?; done
for seed in $seeds; do
    python3 - "$out/seed$seed/milestones.json" "$seed" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
r, s = d["run"], d["soak"]
print("seed %s: %d frames, %.0f s wall, %.0fx real time, peak RSS %.1f MB (settled %.1f, end %.1f)"
      % (sys.argv[2], r["frames"], r["wallSeconds"], r["ratioToRealTime"], r["peakRssMb"],
         s["rssSettledMb"], s["rssEndMb"]))
print("  checks %d, bone mismatches %d (worst %d), ledger mismatches %d, stuck workers %d, "
      "save loads back %s, bones released %d, sold %d"
      % (s["checks"], s["bonesMismatches"], s["worstBonesGap"], s["ledgerMismatches"],
         s["stuckWorkers"], s["saveLoadsBack"], s["bones_released"], s["bones_sold"]))
print("  ledger (told, mismatches): " + ", ".join(
    "%s %d, %d" % (k, a["told"], a["mismatches"]) for k, a in s["ledger"].items())
    + "; money past the game manager at %d checks" % s["unreportedMoney"])
PY
done
exit $status
