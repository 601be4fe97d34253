#!/usr/bin/env bash
# Our save codec against the .NET runtime's BinaryFormatter on the late-game record: builds and
# runs the save benchmarks and bench/runtime/SaveTiming.cs (mono), prints the medians and the
# ratios. BUILD_DIR picks the build tree (default build/release, configured with the release
# preset when missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${BUILD_DIR:-build/release}"
sample="tests/fixtures/save/late-game.game.nrbf"

if [ ! -f "$build/CMakeCache.txt" ]; then
    if [ -n "${BUILD_DIR:-}" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBONEPIT_TESTS=OFF >/dev/null
    else
        cmake --preset release >/dev/null
    fi
fi
work="$(mktemp -d -t bonepit-compare.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target bonepit_bench >"$work/build.log" 2>&1 || {
    cat "$work/build.log"
    exit 1
}

"$build/bench/bonepit_bench" --benchmark_filter='BM_Save' --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true --benchmark_format=json \
    --benchmark_out="$work/ours.json" --benchmark_out_format=json >/dev/null
median() { # median NAME -> microseconds
    python3 - "$work/ours.json" "$1" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}
for b in data["benchmarks"]:
    if b["name"] == sys.argv[2] + "_median":
        print("%.2f" % (b["real_time"] * scale[b["time_unit"]]))
PY
}
ser="$(median BM_SaveSerialize)"
par="$(median BM_SaveParse)"
full="$(median BM_SaveFull/0)"
handoff="$(median BM_SaveFull/1)"

if ! command -v mcs >/dev/null || ! command -v mono >/dev/null; then
    echo "ours: serialise ${ser} us, parse ${par} us, full save ${handoff} us on the game thread" \
        "(${full} us replacing the file on it)"
    echo "mcs/mono not installed: no runtime figures"
    exit 0
fi
mcs -nologo -optimize+ -r:System.Numerics.dll -main:Corvanth.SaveTiming \
    -out:"$work/Corvanth.Game.exe" bench/runtime/SaveTiming.cs tests/interop/SaveInterop.cs
mono "$work/Corvanth.Game.exe" "$sample" >"$work/runtime.txt"
rser="$(awk '/^serialize_us/ {print $2}' "$work/runtime.txt")"
rpar="$(awk '/^deserialize_us/ {print $2}' "$work/runtime.txt")"

printf '%-28s %12s %12s %8s\n' "late-game record (medians)" "ours (us)" "runtime (us)" "ratio"
printf '%-28s %12s %12s %7.1fx\n' "serialise to memory" "$ser" "$rser" \
    "$(python3 -c "print($rser / $ser)")"
printf '%-28s %12s %12s %7.1fx\n' "parse from memory" "$par" "$rpar" \
    "$(python3 -c "print($rpar / $par)")"
printf '%-28s %12s\n' "full save, game thread" "$handoff"
printf '%-28s %12s\n' "  replace on the caller" "$full"
