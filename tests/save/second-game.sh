#!/usr/bin/env bash
# Two games on one data directory: the second says so on one line and exits non-zero, and the
# save tool refuses to replace the running game's save unless forced.
# Usage: second-game.sh BONEPIT BONEPIT_SAVE
set -euo pipefail
game="$1"
tool="$2"
dir="$(mktemp -d -t bonepit-second-game.XXXXXX)"
first=""
# The first game is stopped and waited for before its folder goes: it saves as it quits.
cleanup() {
    if [ -n "$first" ]; then
        kill "$first" 2>/dev/null || true
        wait "$first" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

"$game" --headless --data-dir "$dir" --frames 30 --fixed-dt 0.02
"$tool" dump "$dir/save.data" >"$dir/save.json"
"$game" --headless --data-dir "$dir" --seconds 30 &
first=$!
# Wait until the first game holds the directory's lock (a sanitizer build starts slowly). The
# kernel's lock table is read rather than the lock tried, which would take it for a moment and
# could turn the first game away.
inode=$(stat -c %i "$dir")
locked() { grep -q ":$inode " /proc/locks; }
for _ in $(seq 400); do
    locked && break
    sleep 0.05
done
locked || { echo "FAIL: the first game never locked its data directory"; exit 1; }

status=0
"$game" --headless --data-dir "$dir" --frames 5 2>"$dir/err.txt" || status=$?
[ "$status" -ne 0 ] || { echo "FAIL: the second game exited 0"; exit 1; }
[ "$(wc -l <"$dir/err.txt")" -eq 1 ] || { echo "FAIL: not one line:"; cat "$dir/err.txt"; exit 1; }
grep -q "another game is running on the data directory" "$dir/err.txt" ||
    { echo "FAIL: unexpected message:"; cat "$dir/err.txt"; exit 1; }

if "$tool" write "$dir/save.data" <"$dir/save.json" 2>"$dir/tool.txt"; then
    echo "FAIL: the tool replaced a running game's save"
    exit 1
fi
grep -q -- "--force" "$dir/tool.txt" || { echo "FAIL: the tool does not say why"; exit 1; }
"$tool" write --force "$dir/save.data" <"$dir/save.json"
echo "second game: refused as it should be"
