#!/usr/bin/env bash
# Runs a command with a display: the one the session has, or else a virtual one (Xvfb, with Mesa's
# software renderer and no sound card). Without Xvfb the command runs as it is, and the client
# tests skip.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null 2>&1; then exec "$@"; fi
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
