#!/usr/bin/env bash
# Builds the browser version of the game and serves it on http://127.0.0.1:8080, or on the
# port given: scripts/web.sh [PORT]. With --build-only it stops after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/web-build.sh
[ "${1:-}" = "--build-only" ] && exit 0
exec node scripts/serve-web.mjs build/web/site "${1:-8080}"
