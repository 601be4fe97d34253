#!/usr/bin/env bash
# Frame time of the windowed game at 540×960 under Xvfb with Mesa's software renderer, on the
# first island: tap to play, walk into the pit and dig. Each frame's cost runs from its input to
# the completion of its drawing (the pacing wait left out). Prints one row for all cores and
# one for two cores (the game and the X server pinned with taskset), or only the row for
# --cores LIST. Target: on two cores, p99 ≤ 16.7 ms, median ≤ 10 ms, peak memory ≤ 200 MB.
#
# On a shared machine one run says more about the neighbours than the game: --runs N repeats
# every row N times, and --against OTHER runs a second build alternately with the first (A/B),
# then each build's rows are summed up as the median of the runs' medians and p99s. --cpu steps
# the same play at a fixed 1/60 s instead and adds the game's CPU time (all its threads, the
# software renderer's included), which a neighbour's load disturbs far less than wall time.
#
#   bench/window-frames.sh [--cores LIST] [--runs N] [--against OTHER] [--cpu] [path/to/bonepit] [seconds]
set -euo pipefail
rows=(all "0,1")
runs=1
cpu=false
builds=()
while [ $# -gt 0 ]; do
    case "$1" in
    --cores) rows=("${2:?--cores wants a CPU list, e.g. 0,1}") && shift 2 ;;
    --runs) runs=${2:?--runs wants a count} && shift 2 ;;
    --against) builds+=("${2:?--against wants a second bonepit}") && shift 2 ;;
    --cpu) cpu=true && shift ;;
    *) break ;;
    esac
done
exe=${1:-build/release/app/bonepit}
seconds=${2:-20}
builds=("$exe" "${builds[@]}")
for b in "${builds[@]}"; do
    [ -x "$b" ] || { echo "build the game first: $b not found" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "xvfb-run missing (scripts/setup.sh installs it)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/input.json" <<'JSON'
{"events": [{"t": 1.5, "pointer": "down", "pos": [360, 900]}, {"t": 1.6, "pointer": "up", "pos": [360, 900]},
            {"t": 2.0, "stick": [0, 1]}, {"t": 3.0, "stick": [1, 0]}, {"t": 3.6, "stick": [0, -1]},
            {"t": 4.2, "stick": [-1, 0]}, {"t": 5.4, "stick": [0, 1]}, {"t": 6.0, "stick": [1, 0]},
            {"t": 7.2, "stick": [0, -1]}, {"t": 8.0, "stick": [0, 0]}]}
JSON

field() { grep -o "\"$1\": [0-9.e+-]*" "$work/stats.json" | cut -d' ' -f2; }
median() { sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
label() {
    if [ "$1" = all ]; then echo "all ($(nproc --all))"; else
        echo "$(($(tr ',' '\n' <<<"$1" | wc -l))) (taskset -c $1)"; fi
}

pacing=(--seconds "$seconds")
if $cpu; then
    pacing=(--frames "$((seconds * 60))" --fixed-dt 0.0166667)
    echo "window-frames: 540x960, Xvfb, software GL, $((seconds * 60)) frames stepped at 1/60 s"
else
    echo "window-frames: 540x960, Xvfb, software GL, ${seconds} s of play, real-time pacing at 60 fps"
fi
printf '| %-18s | %-5s | %6s | %8s | %8s | %8s | %11s | %8s |\n' cores build frames median p99 max \
    "peak memory" "CPU"
printf '|%s|\n' "--------------------|-------|--------|----------|----------|----------|-------------|----------"
for ((run = 0; run < runs; ++run)); do
    for cores in "${rows[@]}"; do
        pin=()
        [ "$cores" != all ] && pin=(taskset -c "$cores")
        for i in "${!builds[@]}"; do
            rm -rf "$work/data"
            # bash's time inside the X session counts the game's threads, not the X server's.
            LIBGL_ALWAYS_SOFTWARE=1 "${pin[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
                bash -c 'TIMEFORMAT="%U %S"; { time "$@" >"$0" 2>&1; } 2>"$0.cpu"' "$work/out.txt" \
                "${builds[$i]}" --data-dir "$work/data" "${pacing[@]}" --window-size 540x960 \
                --input "$work/input.json" --frame-stats "$work/stats.json" || {
                cat "$work/out.txt" >&2
                exit 1
            }
            grep -q "running headless" "$work/out.txt" && { cat "$work/out.txt" >&2; exit 1; }
            cpuSeconds=$(awk '{print $1 + $2}' "$work/out.txt.cpu")
            echo "$(field medianMs) $(field p99Ms) $cpuSeconds" >>"$work/runs-$cores-$i"
            printf '| %-18s | %-5s | %6s | %5.1f ms | %5.1f ms | %5.1f ms | %8.0f MB | %6.2f s |\n' \
                "$(label "$cores")" "$((i + 1))" "$(field frames)" "$(field medianMs)" "$(field p99Ms)" \
                "$(field maxMs)" "$(field peakMemoryMb)" "$cpuSeconds"
        done
    done
done
[ "$runs" -gt 1 ] || [ "${#builds[@]}" -gt 1 ] || exit 0
echo
echo "median of the runs' medians, of their p99s and of their CPU times:"
for cores in "${rows[@]}"; do
    for i in "${!builds[@]}"; do
        printf '| %-18s | %-5s | %5.1f ms | %5.1f ms | %6.2f s | %s\n' "$(label "$cores")" \
            "$((i + 1))" "$(cut -d' ' -f1 "$work/runs-$cores-$i" | median)" \
            "$(cut -d' ' -f2 "$work/runs-$cores-$i" | median)" \
            "$(cut -d' ' -f3 "$work/runs-$cores-$i" | median)" "${builds[$i]}"
    done
done
