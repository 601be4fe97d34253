#!/usr/bin/env bash
# Frame time of the windowed game at 540×960 under Xvfb with Mesa's software renderer, on the
# first island: tap to play, walk into the pit and dig. Prints median and p99 of each frame's
# cost (input + update + rendering + present, without the pacing wait); the target is a p99
# under 16.7 ms.
#
#   bench/window-frames.sh [path/to/bonepit] [seconds]
set -euo pipefail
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
# Real-time pacing at 60 fps, as a player sees it; the statistics leave the waits out.
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$exe" --data-dir "$work/data" --seconds "$seconds" --window-size 540x960 \
    --input "$work/input.json" --frame-stats "$work/stats.json" >"$work/out.txt" 2>&1 || {
    cat "$work/out.txt" >&2
    exit 1
}
grep -q "running headless" "$work/out.txt" && { cat "$work/out.txt" >&2; exit 1; }
echo "window-frames 540x960 (Xvfb, $(grep -o '"frames": [0-9]*' "$work/stats.json")):"
cat "$work/stats.json"
