#!/usr/bin/env bash
# Kills the game with SIGKILL during bursts of saves (the developer key that advances a stage,
# which saves, pressed every frame), then starts it again, KILLS times (default 100). Counts
# the kills that left a temporary file behind, and after each next start: save files that do not
# read back, and temporary or moved-aside files left. All must be 0 but the first.
# Usage: bench/kill-loop.sh [BUILD_DIR] (default build/default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/default}"
game="$build/app/bonepit"
tool="$build/bonepit-save"
kills="${KILLS:-100}"
work="$(mktemp -d -t bonepit-kill-loop.XXXXXX)"
trap 'rm -rf "$work"' EXIT

python3 - "$work/keys.json" <<'PY'
import json, sys
json.dump({"events": [{"t": 0.3 + i * 0.02, "key": "n"} for i in range(50000)]},
          open(sys.argv[1], "w"))
PY
data="$work/data"
mkdir -p "$data"
torn=0 unreadable=0 leftover=0
for i in $(seq "$kills"); do
    "$game" --headless --data-dir "$data" --fixed-dt 0.02 --seconds 100000 \
        --input "$work/keys.json" >/dev/null 2>&1 &
    pid=$!
    sleep "$(python3 -c "import random; print(round(random.uniform(0.4, 1.2), 3))")"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    compgen -G "$data/save.data.tmp-*" >/dev/null && torn=$((torn + 1))
    # The next start: it takes the lock, clears stale temporary files and loads the save.
    "$game" --headless --data-dir "$data" --frames 2 >/dev/null 2>&1
    "$tool" dump "$data/save.data" >/dev/null 2>&1 || unreadable=$((unreadable + 1))
    if compgen -G "$data/save.data.tmp-*" >/dev/null || compgen -G "$data/save.data.bad-*" >/dev/null
    then
        leftover=$((leftover + 1))
    fi
done
stage="$("$tool" dump "$data/save.data" | python3 -c 'import json,sys; print(json.load(sys.stdin)["stage"])')"
echo "kills: $kills; left a temporary file: $torn; unreadable after the next start: $unreadable;" \
    "temporary or moved-aside files after the next start: $leftover; final stages: $stage"
[ "$unreadable" -eq 0 ] && [ "$leftover" -eq 0 ]
