#!/usr/bin/env bash
# Builds the fuzz preset and runs the save-file reader's fuzz target.
#   scripts/fuzz.sh [SECONDS]   (default 60)
# Runs over a copy of fuzz/corpus/save, so the committed seeds stay as they are; crashes are
# written to build/fuzz/crashes/ (add each as a fixture in tests/data/fixtures with a test).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target FuzzSaveReader
work="build/fuzz/corpus-save"
crashes="build/fuzz/crashes"
mkdir -p "$work" "$crashes"
cp -n fuzz/corpus/save/* "$work"/
parallel=()
# FUZZ_JOBS=N runs N fuzzers side by side; their output goes to build/fuzz/fuzz-*.log.
if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then parallel=(-jobs="$FUZZ_JOBS" -workers="$FUZZ_JOBS"); fi
cd build/fuzz
exec ./FuzzSaveReader corpus-save \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
  -artifact_prefix=crashes/ -print_final_stats=1 "${parallel[@]}"
