#!/usr/bin/env bash
# Frame time of the windowed game at 540×960 under Xvfb with Mesa's software renderer, on the
# first island: tap to play, walk into the pit and dig. Each frame's cost runs from its input to
# the completion of its drawing (the pacing wait left out). Prints one row for all cores and
# one for two cores (the game and the X server pinned with taskset), or only the row for
# --cores LIST. Target: on two cores, p99 ≤ 16.7 ms, median ≤ 10 ms, peak memory ≤ 200 MB.
#
#   bench/window-frames.sh [--cores LIST] [path/to/bonepit] [seconds]
set -euo pipefail
rows=(all 0,1)
if [ "${1:-}" = --cores ]; then
    rows=("${2:?--cores wants a CPU list, e.g. 0,1}")
    shift 2
fi
exe=${1:-build/release/app/bonepit}
seconds=${2:-20}
[ -x "$exe" ] || { echo "build the game first: $exe not found" >&2; exit 2; }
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

echo "window-frames: 540x960, Xvfb, software GL, ${seconds} s of play, real-time pacing at 60 fps"
printf '| %-18s | %6s | %8s | %8s | %8s | %11s |\n' cores frames median p99 max "peak memory"
printf '|%s|\n' "--------------------|--------|----------|----------|----------|-------------"
for cores in "${rows[@]}"; do
    pin=()
    label="all ($(nproc --all))"
    if [ "$cores" != all ]; then
        pin=(taskset -c "$cores")
        label="$(($(tr ',' '\n' <<<"$cores" | wc -l))) (taskset -c $cores)"
    fi
    rm -rf "$work/data"
    LIBGL_ALWAYS_SOFTWARE=1 "${pin[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$exe" --data-dir "$work/data" --seconds "$seconds" --window-size 540x960 \
        --input "$work/input.json" --frame-stats "$work/stats.json" >"$work/out.txt" 2>&1 || {
        cat "$work/out.txt" >&2
        exit 1
    }
    grep -q "running headless" "$work/out.txt" && { cat "$work/out.txt" >&2; exit 1; }
    printf '| %-18s | %6s | %5.1f ms | %5.1f ms | %5.1f ms | %8.0f MB |\n' "$label" \
        "$(field frames)" "$(field medianMs)" "$(field p99Ms)" "$(field maxMs)" "$(field peakMemoryMb)"
done
