#!/usr/bin/env bash
# Builds the browser version into build/web/site (index.html, .js, .wasm, .data).
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten runs its JS tools with the system's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
if [ ! -f build/web/build.ninja ]; then
    emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/web -j6
