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
