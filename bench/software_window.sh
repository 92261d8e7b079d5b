#!/bin/sh
# The window without a graphics device, this tree against another (say the build of the morning):
#   bench/software_window.sh BASE_TREE [ROUNDS] [CORE] [XCORE]
# BASE_TREE must have its release preset built (build/release). Prints, alternating the two
# builds ROUNDS times (default 3), everything pinned to CORE (default 13):
#   - BM_SoftwareWindowFrame (this tree's bench source, also built against BASE_TREE's
#     libraries): thread CPU time per frame of real rounds, median / p99 / max, in ms;
#   - the real program in a window under Xvfb (pinned to XCORE, default 14) playing back the same
#     recorded round at 1080x2400 and 1440x3200: frames shown per second and the process's CPU
#     time per frame (both over the whole run, start-up included: under 1 %).
# SHOTS=DIR also keeps a screenshot of each build's window half-way through the round.
set -e
base=$(cd "$1" && pwd)
rounds=${2:-3}
core=${3:-13}
xcore=${4:-14}
cd "$(dirname "$0")/.."
here=$(pwd)
command -v Xvfb >/dev/null || { echo "software_window.sh: install xvfb" >&2; exit 2; }
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target bitcave BM_SoftwareWindowFrame >/dev/null

# The same bench source against the other tree's libraries, beside a link to its scene files.
out=$here/build/release/base-bench
mkdir -p "$out"
ln -sfn "$base/scene" "$out/scene"
lib=$base/build/release
sys=/usr/lib/x86_64-linux-gnu
c++ -I"$base" -I"$base/src" -I"$base/bench" -O3 -DNDEBUG -std=c++20 \
    -o "$out/BM_SoftwareWindowFrame" bench/BM_SoftwareWindowFrame.cpp \
    "$lib/libbitcave_tools.a" "$sys/libbenchmark_main.a" "$lib/libbitcave_game.a" \
    "$lib/libbitcave_platform.a" "$lib/libbitcave_engine.a" "$sys/libbox2d.so" \
    "$sys/libtomlplusplus.so" "$sys/libSDL2.so" "$sys/libopenal.so" "$sys/libbenchmark.so" -lpthread

tmp=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT INT TERM

echo "== thread CPU per frame, ms (BM_SoftwareWindowFrame, one core)"
for r in $(seq "$rounds"); do
    for build in base this; do
        if [ $build = base ]; then bin=$out/BM_SoftwareWindowFrame; else bin=build/release/BM_SoftwareWindowFrame; fi
        taskset -c "$core" "$bin" --benchmark_format=csv 2>/dev/null |
            awk -F, -v b=$build -v r="$r" 'NR == 1 { for (i = 1; i <= NF; ++i) col[$i] = i; next }
                { printf "round %s %-4s %-24s median %6.2f  p99 %6.2f  max %6.2f  over 16.7 ms %4d of %d\n",
                  r, b, $1, $col["\"cpu_median_ms\""], $col["\"cpu_p99_ms\""], $col["\"cpu_max_ms\""],
                  $col["\"over_16.7ms\""], $col["iterations"] }'
    done
done

# A round played by holding one turn, recorded once per build and size (the same seed and
# input give the same round).
Xvfb :97 -screen 0 1440x3200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
taskset -cp "$xcore" "$xvfb" >/dev/null
export DISPLAY=:97
sleep 1
printf '150 down Return\n151 up Return\n240 down Left\n' >"$tmp/script.txt"
for build in base this; do
    if [ $build = base ]; then prog=$base/build/release/bitcave; else prog=$here/build/release/bitcave; fi
    for size in 1080x2400 1440x3200; do
        "$prog" --headless --frames 3000 --seed 5 --screen $size --script "$tmp/script.txt" \
            --record-replays on --data-dir "$tmp/rec-$build-$size" >/dev/null 2>&1
        cp "$(ls "$tmp/rec-$build-$size"/replays/*.replay | head -1)" "$tmp/$build-$size.replay"
    done
done

echo "== the window under Xvfb, one core: a recorded round played back"
for r in $(seq "$rounds"); do
    for size in 1080x2400 1440x3200; do
        for build in base this; do
            if [ $build = base ]; then prog=$base/build/release/bitcave; else prog=$here/build/release/bitcave; fi
            replay=$tmp/$build-$size.replay
            frames=$(awk '/^frames/ { f = $2 } /^round-start/ { s = $2 } END { print f - s + 1 }' "$replay")
            shot=""
            if [ -n "$SHOTS" ] && [ "$r" = 1 ]; then
                mkdir -p "$SHOTS"
                (sleep 8 && import -window root "$SHOTS/window-$build-$size.png") &
                shot=$!
            fi
            /usr/bin/time -f "%e %U %S" -o "$tmp/time" taskset -c "$core" "$prog" --screen $size \
                --replay "$replay" --data-dir "$tmp/play" >/dev/null 2>&1
            [ -z "$shot" ] || wait "$shot"
            awk -v b=$build -v s=$size -v r="$r" -v n="$frames" '{ printf "round %s %-4s %-9s %4d frames in %6.2f s: %5.1f fps, CPU %6.2f ms a frame\n", r, b, s, n, $1, n / $1, ($2 + $3) * 1000 / n }' "$tmp/time"
        done
    done
done
