#!/usr/bin/env bash
# Builds the browser version and plays it in headless Chromium: run.sh SAVE_TOOL OUT_DIR.
# Exits 77 (skipped) when emscripten, Chromium or node is missing.
set -euo pipefail
save_tool=$1 out=$2
cd "$(dirname "$0")/../.."
for tool in emcmake em++ node npm; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not found"; exit 77; }
done
command -v chromium >/dev/null || command -v chromium-browser >/dev/null ||
    { echo "SKIP: chromium not found"; exit 77; }
scripts/web-build.sh
# The test's packages, as the lock file pins them; kept while the lock file is unchanged.
if [ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
exec node tests/web/play.mjs build/web/site "$out" "$save_tool"
