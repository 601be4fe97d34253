#!/usr/bin/env bash
# Sets up, builds the release configuration and starts the game; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target bonepit
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != offscreen ] &&
    [[ " $* " != *" --headless "* ]]; then
    cat >&2 <<'TEXT'
No display here, so the game runs headless: no window and no sound, until Ctrl-C
(or for --seconds S). It still plays and saves.
For a window without a screen, drawn by Mesa's software renderer:
  SDL_VIDEODRIVER=offscreen scripts/play.sh --seconds 5 --screenshot 4:shot.png
  xvfb-run -a -s "-screen 0 1280x1024x24" scripts/play.sh
TEXT
fi
exec build/release/app/bonepit "$@"
