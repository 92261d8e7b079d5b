#!/usr/bin/env bash
# Plays every tunable of the shipped scene files, one at a time, and fails on any that changes
# nothing the game makes and is not listed in tests/scenedata/tunables-unseen.txt; and checks
# that each value the scene watcher applies live plays as a rebuild would. The suite plays one
# value of each table; this plays them all (about 5 100 values) on the release build.
#   SWEEP=game or ui   every value of one file
#   SWEEP=kinds        the first value of each kind (about 1 100): a quick pass to work from
#   ONLY=prefix,...    only values whose paths start so
# The values that changed nothing and are not listed go to build/release/tunables-unlisted.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target bitcave test_scenedata
time BITCAVE_SWEEP=${SWEEP:-all} BITCAVE_SWEEP_ONLY=${ONLY:-} \
    BITCAVE_SWEEP_LIST=build/release/tunables-unlisted.txt \
    build/release/test_scenedata --gtest_filter='TunableSweep.*'
