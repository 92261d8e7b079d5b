#!/usr/bin/env bash
# Processor time a frame of the windowed game drawn by SDL's OpenGL renderer (under Mesa's
# software GL here, so every pixel filled costs the CPU), on the menu and in a round (Return,
# then Left held: the creature circles), for each given build side by side, alternating, pinned
# to one core. Prints each run, then the median of the rounds.
#   bench/glpath/frame_cpu.sh [-r ROUNDS] [-s WxH,...] [-c CORE] ROOT...
# ROOT: a source tree whose build/release/bitcave is run from it. Needs Xvfb (Debian's xvfb)
# when there is no DISPLAY.
set -euo pipefail
rounds=3 sizes=1080x2400,1440x3200 core=5
while getopts r:s:c: o; do
    case $o in r) rounds=$OPTARG ;; s) sizes=$OPTARG ;; c) core=$OPTARG ;; *) exit 2 ;; esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-r ROUNDS] [-s WxH,...] [-c CORE] ROOT..." >&2; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
gcc -O2 -shared -fPIC $(sdl2-config --cflags) "$here/frame_clock.c" -o "$work/frame_clock.so" -ldl
if [ -z "${DISPLAY:-}" ]; then
    Xvfb :97 -screen 0 1600x3400x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=:97
    sleep 1
fi

# One run: prints the CPU milliseconds a frame.
run() { # root size what
    local keys="" range=200:400
    [ "$3" = play ] && keys=200:down:Return,201:up:Return,230:down:Left range=300:500
    mkdir -p "$work/data"
    (cd "$1" && FRAME_CLOCK=$range FRAME_CLOCK_KEYS=$keys LD_PRELOAD="$work/frame_clock.so" \
        SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy \
        taskset -c "$core" ./build/release/bitcave --screen "$2" --data-dir "$work/data" 2>&1) |
        sed -n 's/^frame_clock cpu_ms_per_frame=\([0-9.]*\).*/\1/p'
    rm -rf "$work/data"
}

declare -A results
for size in ${sizes//,/ }; do
    for what in menu play; do
        for ((r = 1; r <= rounds; ++r)); do
            for root in "$@"; do
                ms=$(run "$root" "$size" "$what")
                echo "round $r $size $what $root ${ms:-failed}"
                results["$size $what $root"]+="${ms:-nan} "
            done
        done
    done
done
echo "median ms of CPU a frame over $rounds rounds:"
for size in ${sizes//,/ }; do
    for what in menu play; do
        for root in "$@"; do
            m=$(echo ${results["$size $what $root"]} | tr ' ' '\n' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
            echo "$size $what $root $m"
        done
    done
done
