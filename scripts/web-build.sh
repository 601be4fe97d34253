#!/usr/bin/env bash
# Builds the browser version into build/web/site (index.html, .js, .wasm, .data) and its
# navigation tests into build/web/tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten runs its JS tools with the system's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The navigation library's WebAssembly build, as the lock file pins it; kept while the lock
# file is unchanged.
recast=platform/web/recast
if [ ! $recast/node_modules/.package-lock.json -nt $recast/package-lock.json ]; then
    (cd $recast && npm ci --no-audit --no-fund --loglevel=error)
fi
if [ ! -f build/web/build.ninja ]; then
    emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/web -j"${BONEPIT_JOBS:-4}"
