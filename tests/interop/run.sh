#!/usr/bin/env bash
# Round-trips save records through the .NET runtime's own BinaryFormatter (mono):
#   ours -> runtime: the runtime reads what bonepit-save writes, to the same JSON;
#   runtime -> ours: bonepit-save reads what the runtime writes (both empty-map shapes);
#   and both write the same bytes for the same content.
# Usage: run.sh BONEPIT_SAVE_TOOL SAMPLE_DIR. Exits 77 (skipped) without mcs and mono.
set -euo pipefail
tool="$1"
samples="$2"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v mcs >/dev/null || ! command -v mono >/dev/null; then
    echo "interop: mcs/mono not installed (scripts/setup.sh installs mono-devel); skipping"
    exit 77
fi

work="$(mktemp -d -t bonepit-interop.XXXXXX)"
trap 'rm -rf "$work"' EXIT
# The assembly's name must be the game library's, so that type names resolve.
mcs -nologo -r:System.Numerics.dll -out:"$work/Corvanth.Game.exe" "$here/SaveInterop.cs"
runtime() { mono "$work/Corvanth.Game.exe" "$@"; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
same() { # same FILE_A FILE_B WHAT
    if cmp -s "$1" "$2"; then return 0; fi
    fail "$3"
    diff -u "$1" "$2" | head -40 || true
    return 1
}

# The runtime reads its own samples, under either library name, as we do.
for sample in "$samples"/*.nrbf; do
    name="$(basename "$sample")"
    "$tool" dump "$sample" >"$work/ours.json"
    runtime dump "$sample" >"$work/theirs.json" || fail "runtime cannot read $name"
    same "$work/ours.json" "$work/theirs.json" "$name: runtime and bonepit-save disagree" &&
        echo "ok   sample $name"
done

# Records: the samples' content and two edge records: absent, empty, extreme values, odd and
# shared keys; and empty maps ahead of filled ones of the same type (class metadata reuse).
for sample in empty fresh-game late-game; do
    "$tool" dump "$samples/$sample.game.nrbf" >"$work/$sample.json"
done
cp "$here/../save/data/edge.json" "$here/../save/data/edge-empty-first.json" "$work/"

for record in empty fresh-game late-game edge edge-empty-first; do
    input="$work/$record.json"
    # The canonical text of the record, as our tool prints it.
    "$tool" write "$work/canon.data" <"$input"
    "$tool" dump "$work/canon.data" >"$work/canon.json"

    # ours -> runtime
    "$tool" write "$work/ours.data" <"$work/canon.json"
    if runtime dump "$work/ours.data" >"$work/runtime-read.json"; then
        same "$work/canon.json" "$work/runtime-read.json" "$record: runtime read of our file" &&
            echo "ok   $record: the runtime reads our file"
    else
        fail "$record: the runtime cannot read our file"
    fi

    # runtime -> ours, in both empty-map shapes
    for shape in new emptied; do
        runtime write "$work/runtime.data" "$shape" <"$work/canon.json"
        if "$tool" dump "$work/runtime.data" >"$work/ours-read.json"; then
            same "$work/canon.json" "$work/ours-read.json" "$record ($shape): our read" &&
                echo "ok   $record ($shape maps): we read the runtime's file"
        else
            fail "$record ($shape): bonepit-save cannot read the runtime's file"
        fi
        # Empty maps written fresh are the shape we write: the bytes must then agree.
        if [ "$shape" = new ]; then
            if cmp -s "$work/ours.data" "$work/runtime.data"; then
                echo "ok   $record: same bytes as the runtime"
            else
                fail "$record: our bytes differ from the runtime's"
                cmp "$work/ours.data" "$work/runtime.data" | head -1 || true
            fi
        fi
    done
done

if [ "$failures" -ne 0 ]; then
    echo "interop: $failures failure(s)"
    exit 1
fi
echo "interop: all passed"
