#!/usr/bin/env bash
# Sets up, builds the release configuration and starts the game; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target bonepit
exec build/release/app/bonepit "$@"
