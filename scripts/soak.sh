#!/usr/bin/env bash
# A long monkey run: seeded random input over thousands of rounds of the shipped game.
# scripts/soak.sh [SEEDS] [MINUTES_PER_SEED]   (defaults: 200 seeds, 10 minutes of play each)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset debug >/dev/null
cmake --build --preset debug --target test_cycle
BITCAVE_MONKEY_SEEDS="${1:-200}" BITCAVE_MONKEY_MINUTES="${2:-10}" \
  build/debug/test_cycle --gtest_filter='Monkey.*'
