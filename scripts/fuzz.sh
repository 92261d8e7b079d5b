#!/usr/bin/env bash
# Builds the fuzz preset and runs the fuzz targets one after the other:
#   scripts/fuzz.sh [SECONDS] [save|scene|replay ...]   (default 60 seconds each, all three)
# save: the save-file reader, seeded from fuzz/corpus/save. scene: the scene files (loader,
# validation, building the game scene and playing a few frames), seeded from scene/*.toml.
# replay: the replay file and its frames (bounds, then the frames fed to the game with the sound
# mixed through OpenAL's loopback), seeded from fuzz/corpus/replay.
# Each runs in a folder of its own (build/<preset>/fuzz-<target>/) over a copy of its seeds, so
# the committed ones stay as they are and the logs of FUZZ_JOBS=N side-by-side fuzzers
# (fuzz-<job>.log) of one target never overwrite another's; crashes are written to
# build/fuzz/crashes/<target>-... (add each as a fixture with a test). FUZZ_PRESET=ci-clang
# fuzzes with the clang build scripts/test.sh has just made instead of building the fuzz
# preset (crashes then go to build/ci-clang/crashes/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(save scene replay)
preset="${FUZZ_PRESET:-fuzz}"
build="build/$preset"
scripts/deps.sh
cmake --preset "$preset" >/dev/null
crashes="$build/crashes"
mkdir -p "$crashes"
parallel=()
# FUZZ_JOBS=N runs N fuzzers side by side; their output goes to build/<preset>/fuzz-<target>/.
if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then parallel=(-jobs="$FUZZ_JOBS" -workers="$FUZZ_JOBS"); fi
# fuzz TARGET BINARY SEEDS... -- FLAGS...: one target in its own folder.
fuzz() {
  local target="$1" binary="$2"
  shift 2
  local seeds=()
  while [ "$1" != "--" ]; do seeds+=("$1"); shift; done
  shift
  cmake --build --preset "$preset" --target "$binary"
  local dir="$build/fuzz-$target"
  mkdir -p "$dir/corpus"
  cp -n "${seeds[@]}" "$dir/corpus/"
  (cd "$dir" && "../$binary" corpus -max_total_time="$seconds" -artifact_prefix="../crashes/$target-" \
    -print_final_stats=1 "$@" "${parallel[@]}")
}
for target in "${targets[@]}"; do
  case "$target" in
    save) fuzz save FuzzSaveReader fuzz/corpus/save/* -- -max_len=4096 -timeout=10 -rss_limit_mb=1024 ;;
    # A scene that takes more than the timeout or the memory limit is a finding too. The game's
    # own warnings are dropped (close_fd_mask); the fuzzer's reports still show.
    scene)
      fuzz scene FuzzSceneFile scene/*.toml -- \
        -max_len=262144 -timeout=30 -rss_limit_mb=2048 -close_fd_mask=2 ;;
    # A replay that parses holds at most a day of frames: memory is bounded, time per input too
    # (only its first frames are fed).
    replay)
      fuzz replay FuzzReplay fuzz/corpus/replay/* -- \
        -max_len=65536 -timeout=30 -rss_limit_mb=2048 -close_fd_mask=2 ;;
    *) echo "fuzz.sh: unknown target '$target' (save, scene or replay)" >&2; exit 2 ;;
  esac
done
