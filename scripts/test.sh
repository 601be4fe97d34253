#!/usr/bin/env bash
# Sets up, then builds and runs every test in the sanitizer build and in the optimised build
# (which shows what the sanitizers hide, such as a freed address handed out again). Extra
# arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for preset in debug default; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
# The soak runs (label "soak") take minutes under the sanitizers; the optimised run has them.
ctest --preset debug --label-exclude "web|soak" "$@"
# The fuzzer and the browser test build their own binaries whatever the preset, so one run of
# each is enough.
ctest --preset default --label-exclude fuzz "$@"
# The same bot run in both builds ends in the same state (the golden test pins five minutes of
# it to a stored hash; this names the two hashes when the builds part ways).
hash_dir=$(mktemp -d)
trap 'rm -rf "$hash_dir"' EXIT
for preset in debug default; do
    build/$preset/app/bonepit-sim --hours 0.02 --seed 1 --report "$hash_dir/$preset" --no-plot \
        | sed -n 's/.*state hash //p' >"$hash_dir/$preset.hash"
done
if ! cmp -s "$hash_dir/debug.hash" "$hash_dir/default.hash"; then
    echo "state hash differs between the builds: debug $(cat "$hash_dir/debug.hash")," \
        "default $(cat "$hash_dir/default.hash")" >&2
    exit 1
fi
echo "state hash equal in both builds: $(cat "$hash_dir/default.hash")"
