#!/usr/bin/env bash
# Builds the fuzz preset and runs the fuzz targets one after the other:
#   scripts/fuzz.sh [SECONDS] [save|scene ...]   (default 60 seconds each, both targets)
# save: the save-file reader, seeded from fuzz/corpus/save. scene: the scene files (loader,
# validation, building the game scene and playing a few frames), seeded from scene/*.toml.
# Each runs over a copy of its seeds, so the committed ones stay as they are; crashes are
# written to build/fuzz/crashes/ (add each as a fixture with a test). FUZZ_PRESET=ci-clang
# fuzzes with the clang build scripts/test.sh has just made instead of building the fuzz
# preset (crashes then go to build/ci-clang/crashes/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(save scene)
preset="${FUZZ_PRESET:-fuzz}"
build="build/$preset"
scripts/deps.sh
cmake --preset "$preset" >/dev/null
crashes="$build/crashes"
mkdir -p "$crashes"
parallel=()
# FUZZ_JOBS=N runs N fuzzers side by side; their output goes to build/<preset>/fuzz-*.log.
if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then parallel=(-jobs="$FUZZ_JOBS" -workers="$FUZZ_JOBS"); fi
for target in "${targets[@]}"; do
  case "$target" in
    save)
      cmake --build --preset "$preset" --target FuzzSaveReader
      mkdir -p "$build/corpus-save"
      cp -n fuzz/corpus/save/* "$build/corpus-save/"
      (cd "$build" && ./FuzzSaveReader corpus-save \
        -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
        -artifact_prefix=crashes/ -print_final_stats=1 "${parallel[@]}")
      ;;
    scene)
      cmake --build --preset "$preset" --target FuzzSceneFile
      mkdir -p "$build/corpus-scene"
      cp -n scene/*.toml "$build/corpus-scene/"
      # A scene that takes more than the timeout or the memory limit is a finding too. The
      # game's own warnings are dropped (close_fd_mask); the fuzzer's reports still show.
      (cd "$build" && ./FuzzSceneFile corpus-scene \
        -max_total_time="$seconds" -max_len=262144 -timeout=30 -rss_limit_mb=2048 -close_fd_mask=2 \
        -artifact_prefix=crashes/scene- -print_final_stats=1 "${parallel[@]}")
      ;;
    *) echo "fuzz.sh: unknown target '$target' (save or scene)" >&2; exit 2 ;;
  esac
done
