#!/bin/sh
# Frame pacing and start-up of the desktop window under a virtual display:
#   tools/pacing/pacing.sh [FRAMES [WARMUP]]   (needs the xvfb package; builds the release preset)
# FRAME_PACING_PHASES=1 also prints when each phase of the start-up ended (video, window,
# renderer, scene files, sound device, first frame drawn and presented); FRAME_PACING_SHOTS=DIR
# keeps the first and the last frame as PNGs.
set -e
cd "$(dirname "$0")/../.."
command -v xvfb-run >/dev/null || { echo "pacing.sh: install xvfb (apt-get install xvfb xauth)" >&2; exit 2; }
cmake --preset release >/dev/null
cmake --build --preset release --target frame_pacing >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24" build/release/frame_pacing "$@"
