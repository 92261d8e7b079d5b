#!/usr/bin/env bash
# Plays every tunable of the shipped scene files, one at a time, and fails on any that changes
# nothing the game produces and is not listed in tests/scenedata/tunables-unseen.txt. The suite
# plays one value of each table; this plays them all (about 5 200 values; SWEEP=game or ui for one
# file) on the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target bitcave test_scenedata
time BITCAVE_SWEEP=${SWEEP:-all} build/release/test_scenedata --gtest_filter='TunableSweep.*'
